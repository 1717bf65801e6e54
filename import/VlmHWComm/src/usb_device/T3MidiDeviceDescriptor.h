#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// One device found on the MIDI ports: its UUID and the identifiers of its
// input and output. Identifiers, not list positions, so that a port coming
// or going elsewhere does not move the device onto another port.
struct _T3MidiDeviceDescriptor
{
    std::array<uint8_t, 8> uuid{};
    std::string midiInput;
    std::string midiOutput;
};

// Finds the descriptor of a UUID among the devices found last (the finder).
using T3DescriptorLookup = std::function<bool(const std::array<uint8_t, 8>& uuid, _T3MidiDeviceDescriptor& out)>;
