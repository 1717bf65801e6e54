#pragma once

#include "MidiPorts/MidiPortSystem.h"
#include "SimulatedDeviceWire.h"

#include <map>
#include <memory>
#include <mutex>

namespace vlmhw
{
class MidiInputGate;
}

// An in-process MIDI set-up for tests: simulated devices plug their ports in
// through wires, the code under test sees them as ordinary ports. A device's
// messages reach the opened inputs on the device's own thread, as MIDI input
// does. Each plug or unplug is reported to the set-up change listener.
class LoopbackPortSystem : public vlmhw::MidiPortSystem
{
public:
    LoopbackPortSystem();
    ~LoopbackPortSystem() override;

    std::vector<vlmhw::MidiPortInfo> ListInputs() override;
    std::vector<vlmhw::MidiPortInfo> ListOutputs() override;
    std::unique_ptr<vlmhw::MidiInputPort> OpenInput(const std::string& identifier,
                                                    vlmhw::MidiInputListener& listener) override;
    std::unique_ptr<vlmhw::MidiOutputPort> OpenOutput(const std::string& identifier) override;
    void SetSetupChangeListener(std::function<void()> listener) override;

    // A wire for one simulated device; it must not outlive this system.
    std::unique_ptr<SimulatedDeviceWire> MakeWire();

    // Used by wires and ports.
    struct Endpoint;
    void plug(int wireId, const std::string& name, SimulatedDeviceWire::FromHost fromHost);
    void unplug(int wireId);
    void toHost(int wireId, const uint8_t* bytes, int length);
    bool toDevice(const std::string& outputIdentifier, const uint8_t* bytes, int length);
    void closeInput(const std::shared_ptr<vlmhw::MidiInputGate>& gate);

private:
    void reportChange();

    std::mutex mutex;
    int nextWireId = 1;
    int plugCount = 0; // gives every plugging new identifiers, as a real re-plug does
    std::map<int, std::shared_ptr<Endpoint>> endpoints;
    std::multimap<std::string, std::shared_ptr<vlmhw::MidiInputGate>> openInputs; // by identifier
    std::function<void()> changeListener;
    std::mutex listenerMutex;
};
