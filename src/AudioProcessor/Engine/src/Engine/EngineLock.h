#pragma once

#include <mutex>

namespace vlm::mivo
{
// The engine's lock. Processing holds it for a whole block; every edit of the
// engine (block parameters and power, binary data, inserting, removing and
// exchanging blocks, rate and channel changes) holds it while it changes
// anything the audio thread reads, so the two never overlap.
//
// It is one lock for the process because the effects share one process-wide
// sample rate (LibCommon::sampleRate) that building any block writes. It is
// recursive so that an edit may run nested operations (inserting a block
// passes it the path's rate) without tracking what it already holds.
std::recursive_mutex& engineLock();

using EngineGuard = std::lock_guard<std::recursive_mutex>;

// The engine's lock for processing. The engine, its signal path and every
// block each take it, since each may also be processed on its own; nested in
// one another on one thread, only the outermost takes it and the inner ones
// see that this thread already holds it, which saves the recursive re-entry
// per node and block. An edit (EngineGuard) still waits for the whole block.
class EngineProcessGuard
{
public:
    EngineProcessGuard() : outermost(!heldForProcessing)
    {
        if (outermost)
        {
            engineLock().lock();
            heldForProcessing = true;
        }
    }
    ~EngineProcessGuard()
    {
        if (outermost)
        {
            heldForProcessing = false;
            engineLock().unlock();
        }
    }
    EngineProcessGuard(const EngineProcessGuard&) = delete;
    EngineProcessGuard& operator=(const EngineProcessGuard&) = delete;

private:
    // True while this thread holds the lock through an outer guard.
    inline static thread_local bool heldForProcessing = false;
    const bool outermost;
};
} // namespace vlm::mivo
