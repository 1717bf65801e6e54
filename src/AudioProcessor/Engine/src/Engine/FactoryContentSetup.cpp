/*
 * Holds one process-wide installer callback behind a mutex; setting it replaces the previous one,
 * and running it without one does nothing.
 */
#include "Engine/FactoryContentSetup.h"

#include <mutex>

namespace vlm::mivo
{
namespace
{
std::mutex& installerLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void()>& installerSlot()
{
    static std::function<void()> installer;
    return installer;
}
} // namespace

void setFactoryContentInstaller(std::function<void()> installer)
{
    const std::lock_guard<std::mutex> lock(installerLock());
    installerSlot() = std::move(installer);
}

void runFactoryContentInstaller()
{
    // Called from a copy after the lock is released, so an installer may itself set another
    // without deadlock.
    std::function<void()> installer;
    {
        const std::lock_guard<std::mutex> lock(installerLock());
        installer = installerSlot();
    }
    if (installer)
        installer();
}
} // namespace vlm::mivo
