#include "Engine/EngineLock.h"

#include <atomic>

namespace vlm::mivo
{
namespace
{
// Written only while nothing processes (see setLockAttemptProbe).
LockAttemptProbe attemptProbe = nullptr;
std::atomic<long> takings{0};
} // namespace

long engineLockTakings()
{
    return takings.load(std::memory_order_relaxed);
}

void countEngineLockTaking()
{
    takings.fetch_add(1, std::memory_order_relaxed);
}

std::recursive_mutex& engineLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::recursive_mutex& editLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void setLockAttemptProbe(LockAttemptProbe probe)
{
    attemptProbe = probe;
}

bool EngineProcessGuard::tryTake()
{
    // Never lock(): the audio thread must not wait for an edit.
    const auto attempt = [] { return engineLock().try_lock(); };
    return attemptProbe == nullptr ? attempt() : attemptProbe(attempt);
}
} // namespace vlm::mivo
