/*
 * Keeps one process-wide filter check behind a mutex and runs it on request.
 */
#include "ToneMatchingFilterCheck.h"

#include <mutex>
#include <utility>

namespace vlmhw
{
namespace
{
// Installed once at start-up, read by every encode (any thread).
std::mutex& checkMutex()
{
    static std::mutex mutex;
    return mutex;
}

ToneMatchingFilterCheck& installedCheck()
{
    static ToneMatchingFilterCheck check;
    return check;
}
} // namespace

void SetToneMatchingFilterCheck(ToneMatchingFilterCheck check)
{
    const std::lock_guard<std::mutex> guard(checkMutex());
    installedCheck() = std::move(check);
}

bool CheckToneMatchingFilter(ToneMatchingFilter& filter)
{
    ToneMatchingFilterCheck check;
    {
        const std::lock_guard<std::mutex> guard(checkMutex());
        // Copying under the lock and calling after it is released keeps a slow check from blocking
        // others and lets a check install another without deadlock.
        check = installedCheck();
    }
    return check ? check(filter) : false;
}
} // namespace vlmhw
