#pragma once

#include <cstdint>

namespace vlmhw
{
// Hears every message from the device that no request waits for: its own
// notifications, control and program changes, foreign SysEx.
class VlmDeviceEventDelegate
{
public:
    virtual ~VlmDeviceEventDelegate() = default;
    virtual void OnPassiveEvent(const uint8_t* bytes, int length) = 0;
    virtual void OnUnexpectedSysExEvent(const uint8_t* bytes, int length) = 0;
};
} // namespace vlmhw
