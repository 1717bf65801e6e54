#pragma once

#include "MidiPorts/MidiPortSystem.h"
#include "T3MidiDeviceDescriptor.h"
#include "VlmDevice.h"

#include <mutex>
#include <optional>

// The USB-MIDI device: a VlmDevice over one input and one output port of a
// port system. Ports open on the calling thread; nothing waits for a message
// thread.
class VlmUsbMidiT3 : public VlmDevice, private vlmhw::MidiInputListener
{
public:
    VlmUsbMidiT3(const std::array<uint8_t, 8>& uuid, vlmhw::MidiPortSystem& ports, T3DescriptorLookup lookup,
                 const DeviceTimings& timings = {});
    ~VlmUsbMidiT3() override;

    // Looks the device up again (its ports may have new identifiers after a
    // restart) and opens both ports; the last descriptor found serves when
    // the device is no longer listed.
    bool Open() override;
    void Close() override;
    int Send(const uint8_t* bytes, int length) override;
    const uint8_t* GetUUID() const override { return uuid.data(); }

    bool OpenMidi(const std::string& inputIdentifier, const std::string& outputIdentifier);
    bool IsOpen();

protected:
    // Hooks for every message in and out.
    virtual void OnMessageIn(const uint8_t* bytes, int length);
    virtual void OnMessageOut(const uint8_t* bytes, int length);

private:
    void OnMidiInput(const uint8_t* bytes, int length) override;

    const std::array<uint8_t, 8> uuid;
    vlmhw::MidiPortSystem& ports;
    const T3DescriptorLookup lookup;

    std::mutex portMutex; // the two ports and the cached descriptor
    std::optional<_T3MidiDeviceDescriptor> cachedDescriptor;
    std::unique_ptr<vlmhw::MidiInputPort> input;
    std::unique_ptr<vlmhw::MidiOutputPort> output;
};
