#pragma once

#include "LoopbackPortSystem.h"
#include "SimulatedDevice.h"
#include "usb_device/VlmUsbMidiT3.h"

#include <memory>

// The ports of the first input and output whose names contain name.
bool FindPortsByName(vlmhw::MidiPortSystem& ports, const std::string& name, _T3MidiDeviceDescriptor& out);

// A simulated device on a loopback and a device link opened on its ports:
// what every device test starts from. Timings default to short waits.
struct SimulatedDeviceLink
{
    static DeviceTimings ShortTimings();

    explicit SimulatedDeviceLink(SimulatedDeviceConfig config = {}, DeviceTimings timings = ShortTimings());
    ~SimulatedDeviceLink();

    LoopbackPortSystem ports;
    SimulatedDevice device;
    std::unique_ptr<VlmUsbMidiT3> link;
};
