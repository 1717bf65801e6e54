#include "Engine/EngineLock.h"

namespace vlm::mivo
{
namespace
{
// Written only while nothing processes (see setLockAttemptProbe).
LockAttemptProbe attemptProbe = nullptr;
} // namespace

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
