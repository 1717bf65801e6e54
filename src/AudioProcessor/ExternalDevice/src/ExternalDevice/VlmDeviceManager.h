#pragma once

#include "DeviceContext.h"

#include <memory>

// The one place that knows whether a device is connected. No instances: the
// members are static. Readers take a copy of the context, so a context stays
// usable by its holders after the device has gone.
class VlmDeviceManager
{
public:
    VlmDeviceManager() = delete;

    // The current device's context; empty while no device is known.
    static std::shared_ptr<DeviceContext> GetDeviceContext();
    // True when the context exists and its device is connected and ready.
    static bool IsDeviceConnecting(const std::shared_ptr<DeviceContext>& context);

    // Replaces the current context (empty: no device). The connect path calls
    // it; tests install a stand-in device here.
    static void SetDeviceContext(std::shared_ptr<DeviceContext> context);
};
