#pragma once

#include "DeviceTimings.h"
#include "MidiPorts/MidiPortSystem.h"
#include "usb_device/T3MidiDeviceDescriptor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Finds the devices on the MIDI ports: every port whose name holds "T3" is
// asked for its UUID, each answer is paired with the input it came on and
// the output asked last, and only devices whose firmware name matches the
// pattern stay. One finder for the program; all members are static.
class VlmUsbMidiDeviceFinder
{
public:
    using OnProbe = std::function<void(const _T3MidiDeviceDescriptor&)>;

    VlmUsbMidiDeviceFinder() = delete;

    // Rebuilds the list; one probe at a time. Readers of the list never wait
    // for a probe: the filter works on a copy that replaces the list at once.
    static void ProbeAll(vlmhw::MidiPortSystem& ports, const std::string& pattern, const DeviceTimings& timings = {});

    static std::vector<_T3MidiDeviceDescriptor> GetDescriptors();
    static bool GetDescriptorByUUID(const std::array<uint8_t, 8>& uuid, _T3MidiDeviceDescriptor& out);
    static bool GetDescriptorByUUIDString(const std::string& text, _T3MidiDeviceDescriptor& out);
    static bool GetFirstDescriptor(_T3MidiDeviceDescriptor& out);
    static void SetOnProbeDelegate(OnProbe onProbe);
    // Empties the list (tests, and a port system going away).
    static void Clear();

    // 16 lower-case hexadecimal digits, byte 0 first.
    static std::string ConvertUUIDToString(const std::array<uint8_t, 8>& uuid);
    // False unless text has exactly 16 hexadecimal digits.
    static bool ConvertUUIDStringToByte(const std::string& text, std::array<uint8_t, 8>& out);
};
