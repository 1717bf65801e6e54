#include "ExternalDevice/VlmDeviceManager.h"

#include <mutex>
#include <utility>

namespace
{
// Held only to copy or replace the pointer, never across a device request.
std::mutex& contextMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DeviceContext>& currentContext()
{
    static std::shared_ptr<DeviceContext> context;
    return context;
}
} // namespace

std::shared_ptr<DeviceContext> VlmDeviceManager::GetDeviceContext()
{
    std::lock_guard<std::mutex> scope(contextMutex());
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
        std::lock_guard<std::mutex> scope(contextMutex());
        previous = std::exchange(currentContext(), std::move(context));
    }
    // The old context goes outside the lock: its destructor may talk to the device.
}
