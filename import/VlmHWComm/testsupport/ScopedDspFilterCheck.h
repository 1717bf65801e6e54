#pragma once

#include <mutex>

namespace vlmhw
{
// Installs the DSP library's tone-matching filter check, as the application
// does at start-up, for the life of this object; the check's rate is set
// under `rateLock` (a lock of its own when none is given). Removes it after.
class ScopedDspFilterCheck
{
public:
    ScopedDspFilterCheck();
    explicit ScopedDspFilterCheck(std::recursive_mutex& rateLock);
    ~ScopedDspFilterCheck();
    ScopedDspFilterCheck(const ScopedDspFilterCheck&) = delete;
    ScopedDspFilterCheck& operator=(const ScopedDspFilterCheck&) = delete;

private:
    std::recursive_mutex ownLock;
};
} // namespace vlmhw
