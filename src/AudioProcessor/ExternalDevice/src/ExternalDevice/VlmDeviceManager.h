#pragma once

#include "DeviceContext.h"
#include "ExternalDevice/VlmDeviceDelegation.h"

#include <atomic>
#include <memory>
#include <mutex>

// The one place that knows whether a device is connected. No instances: the
// members are static. Readers take a copy of the context, so a context stays
// usable by its holders after the device has gone.
//
// Shared device state follows one rule: the device-state mutex guards the
// manager's members and every context's cached data, and is held only to
// copy or replace them, never across a device request, a delegation call, a
// callback or a wait. States and flags are atomics.
class VlmDeviceManager
{
public:
    VlmDeviceManager() = delete;

    // While set, no detection run starts and state changes are stored
    // without being announced (a firmware update holds it).
    static std::atomic<bool> disable_flag;

    static std::mutex& DeviceStateMutex();

    // The current device's context; empty while no device is known.
    static std::shared_ptr<DeviceContext> GetDeviceContext();
    // True when the context exists and its device is connected and ready.
    static bool IsDeviceConnecting(const std::shared_ptr<DeviceContext>& context);

    // Replaces the current context (empty: no device). The connect path calls
    // it; tests install a stand-in device here.
    static void SetDeviceContext(std::shared_ptr<DeviceContext> context);

    // Takes ownership; an earlier delegation is released (outside the mutex).
    static void SetDelegation(VlmDeviceDelegation* delegation);
    static std::shared_ptr<VlmDeviceDelegation> GetDelegation();

    // Stores the state; a change is announced through OnStateChanged unless
    // disable_flag is set or no delegation exists.
    static void ChangeState(DeviceContext* context, DeviceState state);
};
