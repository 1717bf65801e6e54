#pragma once

#include "DeviceTimings.h"
#include "MidiPorts/MidiPortSystem.h"

#include <memory>
#include <mutex>

namespace vlmhw
{
class PortListWatcher;

// Every JUCE MIDI call of the program holds this mutex: JUCE's ALSA
// sequencer client is a lazily made singleton without a lock of its own.
std::mutex& JuceMidiMutex();

// The MIDI ports of the machine through JUCE (ALSA sequencer on Linux).
// ALSA needs no message thread, so ports open on the calling thread. JUCE
// here reports no set-up changes, so the port lists are compared at the
// interval of DeviceTimings::portListPoll while a listener is set.
class JuceMidiPortSystem : public MidiPortSystem
{
public:
    explicit JuceMidiPortSystem(const DeviceTimings& timings = {});
    ~JuceMidiPortSystem() override;

    std::vector<MidiPortInfo> ListInputs() override;
    std::vector<MidiPortInfo> ListOutputs() override;
    std::unique_ptr<MidiInputPort> OpenInput(const std::string& identifier, MidiInputListener& listener) override;
    std::unique_ptr<MidiOutputPort> OpenOutput(const std::string& identifier) override;
    void SetSetupChangeListener(std::function<void()> listener) override;

    // Ports of this program that other programs (and this one) see: a virtual
    // input hears what is sent to it, a virtual output sends to whoever
    // listens. Null where the sequencer is missing.
    static std::unique_ptr<MidiInputPort> CreateVirtualInput(const std::string& name, MidiInputListener& listener);
    static std::unique_ptr<MidiOutputPort> CreateVirtualOutput(const std::string& name);

private:
    const DeviceTimings timings;
    std::mutex watcherMutex;
    std::unique_ptr<PortListWatcher> watcher;
};
} // namespace vlmhw
