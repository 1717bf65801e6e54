/*
 * Holds the current device context and the delegation, and announces state changes. Both pointers
 * are function-local statics behind one mutex; getters hand out copies, and setters swap the old
 * value out so that it is destroyed after the lock is released. ChangeState works on the context
 * it is given, whether or not that is the current one.
 */
#include "ExternalDevice/VlmDeviceManager.h"

#include <utility>

std::atomic<bool> VlmDeviceManager::disable_flag{false};

namespace
{
// Returns the static itself, not a copy, so callers must hold DeviceStateMutex while they use the
// reference.
std::shared_ptr<DeviceContext>& currentContext()
{
    static std::shared_ptr<DeviceContext> context;
    return context;
}

std::shared_ptr<VlmDeviceDelegation>& currentDelegation()
{
    static std::shared_ptr<VlmDeviceDelegation> delegation;
    return delegation;
}
} // namespace

std::mutex& VlmDeviceManager::DeviceStateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DeviceContext> VlmDeviceManager::GetDeviceContext()
{
    std::lock_guard<std::mutex> scope(DeviceStateMutex());
    return currentContext();
}

bool VlmDeviceManager::IsDeviceConnecting(const std::shared_ptr<DeviceContext>& context)
{
    return context != nullptr && context->GetDeviceState() == Connected;
}

void VlmDeviceManager::SetDeviceContext(std::shared_ptr<DeviceContext> context)
{
    std::shared_ptr<DeviceContext> previous;
    {
        std::lock_guard<std::mutex> scope(DeviceStateMutex());
        previous = std::exchange(currentContext(), std::move(context));
    }
    // The old context goes outside the lock: its destructor may talk to the device.
}

void VlmDeviceManager::SetDelegation(VlmDeviceDelegation* delegation)
{
    std::shared_ptr<VlmDeviceDelegation> previous;
    std::shared_ptr<VlmDeviceDelegation> next(delegation);
    {
        std::lock_guard<std::mutex> scope(DeviceStateMutex());
        previous = std::exchange(currentDelegation(), std::move(next));
    }
    // Released outside the lock; a caller still holding a copy keeps it alive.
}

std::shared_ptr<VlmDeviceDelegation> VlmDeviceManager::GetDelegation()
{
    std::lock_guard<std::mutex> scope(DeviceStateMutex());
    return currentDelegation();
}

void VlmDeviceManager::ChangeState(DeviceContext* context, DeviceState state)
{
    if (context == nullptr)
        return;
    // The state is stored before the checks, so it takes effect even when nothing is announced.
    // Connected set on an already Connected context ends here without a call.
    const DeviceState previous = context->SetDeviceState(state);
    if (previous == state || disable_flag)
        return;
    if (const std::shared_ptr<VlmDeviceDelegation> delegation = GetDelegation())
        delegation->OnStateChanged(context);
}
