/*
 * Fetches the manager's device once and tests that same pointer, so the caller gets exactly the
 * context that was tested.
 */
#include "ChainCommands/ConnectedDevice.h"

#include "ExternalDevice/VlmDeviceManager.h"

namespace vlm::commands
{
std::shared_ptr<DeviceContext> connectedDevice()
{
    std::shared_ptr<DeviceContext> context = VlmDeviceManager::GetDeviceContext();
    return VlmDeviceManager::IsDeviceConnecting(context) ? context : nullptr;
}
} // namespace vlm::commands
