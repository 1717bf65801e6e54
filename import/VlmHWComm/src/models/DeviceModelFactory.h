#pragma once

#include "models/DeviceLinkPtr.h"
#include "models/DeviceModel.h"

#include <memory>

namespace vlmhw
{
// Picks the model from the device's answers: the serial's type, or the
// bootloader model for a device in its bootloader that gives no serial.
class DeviceModelFactory
{
public:
    // Takes the link over only when a model is built; null otherwise, the
    // link staying with the caller.
    static std::unique_ptr<DeviceModel> Create(DeviceLinkPtr& device);
};
} // namespace vlmhw
