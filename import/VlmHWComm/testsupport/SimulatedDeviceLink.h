#pragma once

#include "LoopbackPortSystem.h"
#include "SimulatedDevice.h"
#include "usb_device/VlmUsbMidiT3.h"

#include <memory>

// The ports of the first input and output whose names contain name.
bool FindPortsByName(vlmhw::MidiPortSystem& ports, const std::string& name, _T3MidiDeviceDescriptor& out);

// A simulated device on a loopback and a device link opened on its ports:
// what every device test starts from. Timings default to short pauses and to
// waits for answers that only a fault runs out of.
struct SimulatedDeviceLink
{
    static DeviceTimings ShortTimings();
    // For a test whose device leaves requests unanswered on purpose: each such
    // request costs 300 ms (a test that also expects answers sets its waits
    // on those requests alone).
    static DeviceTimings SilentTimings();

    explicit SimulatedDeviceLink(SimulatedDeviceConfig config = {}, DeviceTimings timings = ShortTimings());
    ~SimulatedDeviceLink();

    LoopbackPortSystem ports;
    SimulatedDevice device;
    std::unique_ptr<VlmUsbMidiT3> link;
};
