#pragma once

#include <memory>

class DeviceContext;

namespace vlm::commands
{
// The current device when it is connected and ready; null otherwise (then
// nothing is to be sent to it).
std::shared_ptr<DeviceContext> connectedDevice();
} // namespace vlm::commands
