#include "Editor/DeviceEventHandler.h"

namespace vlm
{
std::unique_ptr<DeviceEventHandler> DeviceEventHandlerFactory::Create(const vlmhw::DeviceModel&, VlmAudioEditor*)
{
    // No device type has a handler yet: the device's own messages are not applied.
    return nullptr;
}
} // namespace vlm
