#pragma once

#include <mutex>

namespace vlm::mivo
{
// The engine's lock. Every edit of the engine (block parameters but the light
// ones a playing block's audio thread sets itself, power, binary data,
// inserting, removing and exchanging blocks, rate and channel changes) holds
// it while it changes anything the audio thread reads; the audio thread only
// ever tries it (EngineProcessGuard), so it never waits for an edit: a block
// that finds the lock taken is played without the chain.
//
// It is one lock for the process because the effects share one process-wide
// sample rate (LibCommon::sampleRate) that building any block writes. It is
// recursive so that an edit may run nested operations (inserting a block
// passes it the path's rate) without tracking what it already holds.
std::recursive_mutex& engineLock();

// Serialises edits among themselves; the audio thread never takes it. An edit
// holds it around its preparation outside the engine lock (an effect's heavy
// design) and, through EngineGuard, around everything it does under the
// engine lock, so a preparation never overlaps another edit. Taken before the
// engine lock, never after.
std::recursive_mutex& editLock();

using EditGuard = std::lock_guard<std::recursive_mutex>;

// How many times edits have taken the engine lock (EngineGuard) since the
// program started: a test shows with it that a path never does.
long engineLockTakings();
void countEngineLockTaking();

// An edit: the edit lock, then the engine lock.
class EngineGuard
{
public:
    explicit EngineGuard(std::recursive_mutex& lock) : edit(editLock()), engine(lock) { countEngineLockTaking(); }

private:
    const std::lock_guard<std::recursive_mutex> edit;
    const std::lock_guard<std::recursive_mutex> engine;
};

// Makes every attempt of a processing guard on the lock in its place (it
// calls `attempt` once and returns what it returned), for measuring what the
// audio thread spends there. Set it before processing starts and clear it
// (null) after processing stopped.
using LockAttemptProbe = bool (*)(bool (*attempt)());
void setLockAttemptProbe(LockAttemptProbe probe);

// The engine's lock for processing, tried and never waited for: held() says
// whether this block may touch the chain. The engine, its signal path and
// every block each take one, since each may also be processed on its own;
// nested in one another on one thread, only the outermost tries the lock and
// the inner ones see that this thread already holds it, which saves the
// recursive re-entry per node and block.
class EngineProcessGuard
{
public:
    EngineProcessGuard() : outermost(!heldForProcessing), taken(outermost && tryTake())
    {
        if (taken)
            heldForProcessing = true;
    }
    ~EngineProcessGuard()
    {
        if (taken)
        {
            heldForProcessing = false;
            engineLock().unlock();
        }
    }
    EngineProcessGuard(const EngineProcessGuard&) = delete;
    EngineProcessGuard& operator=(const EngineProcessGuard&) = delete;

    // False when an edit holds the lock: the chain must not be touched.
    bool held() const { return taken || !outermost; }

private:
    static bool tryTake();

    // True while this thread holds the lock through an outer guard.
    inline static thread_local bool heldForProcessing = false;
    const bool outermost;
    const bool taken;
};
} // namespace vlm::mivo
