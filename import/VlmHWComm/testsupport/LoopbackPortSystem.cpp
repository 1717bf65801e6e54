/*
 * Connects simulated devices to the code under test without real MIDI. A device's wire registers
 * an endpoint with one input and one output identifier; ports opened by those identifiers carry
 * bytes through toHost and toDevice. `mutex` guards the endpoints and open inputs and is released
 * before any callback runs, so a callback may list, open or send. `listenerMutex` is held while
 * the change listener runs, and the listener may then take `mutex`; taking the two in the opposite
 * order could deadlock.
 */
#include "LoopbackPortSystem.h"

#include "MidiPorts/MidiInputGate.h"

#include <algorithm>

struct LoopbackPortSystem::Endpoint
{
    std::string name;
    std::string inputIdentifier;  // the host's input: what the device sends
    std::string outputIdentifier; // the host's output: what the device hears
    SimulatedDeviceWire::FromHost fromHost;
};

namespace
{
class LoopbackInput : public vlmhw::MidiInputPort
{
public:
    LoopbackInput(LoopbackPortSystem& system, std::shared_ptr<vlmhw::MidiInputGate> gate)
        : system(system), gate(std::move(gate))
    {
    }
    // Destroying the port ends its delivery; the system must still exist at that point.
    ~LoopbackInput() override { system.closeInput(gate); }

private:
    LoopbackPortSystem& system;
    std::shared_ptr<vlmhw::MidiInputGate> gate;
};

class LoopbackOutput : public vlmhw::MidiOutputPort
{
public:
    LoopbackOutput(LoopbackPortSystem& system, std::string identifier)
        : system(system), identifier(std::move(identifier))
    {
    }
    // The endpoint is looked up afresh for each message, so a port opened before an unplug answers
    // false from then on, even after the device is plugged in again under new identifiers.
    bool Send(const uint8_t* bytes, int length) override { return system.toDevice(identifier, bytes, length); }

private:
    LoopbackPortSystem& system;
    const std::string identifier;
};

class LoopbackWire : public SimulatedDeviceWire
{
public:
    LoopbackWire(LoopbackPortSystem& system, int id) : system(system), id(id) {}
    // Does nothing more when the wire was already unplugged, because unplug ignores an id it does
    // not find.
    ~LoopbackWire() override { Unplug(); }

    bool Plug(const std::string& name, FromHost fromHost) override
    {
        system.plug(id, name, std::move(fromHost));
        return true;
    }
    void Unplug() override { system.unplug(id); }
    void ToHost(const uint8_t* bytes, int length) override { system.toHost(id, bytes, length); }

private:
    LoopbackPortSystem& system;
    const int id;
};

} // namespace

LoopbackPortSystem::LoopbackPortSystem() = default;
LoopbackPortSystem::~LoopbackPortSystem() = default;

// Ports come in the order of their wire ids, not in the order of plugging.
std::vector<vlmhw::MidiPortInfo> LoopbackPortSystem::ListInputs()
{
    std::lock_guard<std::mutex> scope(mutex);
    std::vector<vlmhw::MidiPortInfo> ports;
    for (const auto& [id, endpoint] : endpoints)
        ports.push_back({endpoint->name, endpoint->inputIdentifier});
    return ports;
}

std::vector<vlmhw::MidiPortInfo> LoopbackPortSystem::ListOutputs()
{
    std::lock_guard<std::mutex> scope(mutex);
    std::vector<vlmhw::MidiPortInfo> ports;
    for (const auto& [id, endpoint] : endpoints)
        ports.push_back({endpoint->name, endpoint->outputIdentifier});
    return ports;
}

std::unique_ptr<vlmhw::MidiInputPort> LoopbackPortSystem::OpenInput(const std::string& identifier,
                                                                    vlmhw::MidiInputListener& listener)
{
    std::lock_guard<std::mutex> scope(mutex);
    const bool listed = std::any_of(endpoints.begin(), endpoints.end(),
                                    [&](const auto& entry) { return entry.second->inputIdentifier == identifier; });
    if (!listed)
        return nullptr;
    // Each opening gets a gate of its own, and the map allows several under one identifier, so two
    // inputs opened on the same port both hear the device.
    auto gate = std::make_shared<vlmhw::MidiInputGate>(listener);
    openInputs.emplace(identifier, gate);
    return std::make_unique<LoopbackInput>(*this, gate);
}

std::unique_ptr<vlmhw::MidiOutputPort> LoopbackPortSystem::OpenOutput(const std::string& identifier)
{
    std::lock_guard<std::mutex> scope(mutex);
    const bool listed = std::any_of(endpoints.begin(), endpoints.end(),
                                    [&](const auto& entry) { return entry.second->outputIdentifier == identifier; });
    if (!listed)
        return nullptr;
    return std::make_unique<LoopbackOutput>(*this, identifier);
}

// Waits for a running listener call to end, so the old listener is no longer running once this
// returns. The listener must not call this itself: the mutex is not recursive.
void LoopbackPortSystem::SetSetupChangeListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> scope(listenerMutex);
    changeListener = std::move(listener);
}

std::unique_ptr<SimulatedDeviceWire> LoopbackPortSystem::MakeWire()
{
    std::lock_guard<std::mutex> scope(mutex);
    return std::make_unique<LoopbackWire>(*this, nextWireId++);
}

void LoopbackPortSystem::plug(int wireId, const std::string& name, SimulatedDeviceWire::FromHost fromHost)
{
    {
        std::lock_guard<std::mutex> scope(mutex);
        // The first plug gives loop-in-1 and loop-out-1, the next loop-in-2 and loop-out-2,
        // whichever wire it comes from.
        const std::string serial = std::to_string(++plugCount);
        auto endpoint = std::make_shared<Endpoint>();
        endpoint->name = name;
        endpoint->inputIdentifier = "loop-in-" + serial;
        endpoint->outputIdentifier = "loop-out-" + serial;
        endpoint->fromHost = std::move(fromHost);
        // Plugging a wire that is already plugged in replaces its endpoint, and the old
        // identifiers stop being listed.
        endpoints[wireId] = std::move(endpoint);
    }
    // Called after `mutex` is released, since a listener will often list the ports again.
    reportChange();
}

void LoopbackPortSystem::unplug(int wireId)
{
    {
        std::lock_guard<std::mutex> scope(mutex);
        // Open inputs stay in their map until their ports are destroyed. They hear nothing more,
        // as no later endpoint gets the same identifier. An unknown id is not reported as a
        // change.
        if (endpoints.erase(wireId) == 0)
            return;
    }
    reportChange();
}

void LoopbackPortSystem::toHost(int wireId, const uint8_t* bytes, int length)
{
    // The shared pointers keep the gates alive for delivery after the lock is released, even if an
    // input is closed meanwhile.
    std::vector<std::shared_ptr<vlmhw::MidiInputGate>> gates;
    {
        std::lock_guard<std::mutex> scope(mutex);
        const auto endpoint = endpoints.find(wireId);
        if (endpoint == endpoints.end())
            return; // unplugged: nobody hears it
        const auto [first, last] = openInputs.equal_range(endpoint->second->inputIdentifier);
        for (auto it = first; it != last; ++it)
            gates.push_back(it->second);
    }
    for (const auto& gate : gates)
        gate->Deliver(bytes, length);
}

bool LoopbackPortSystem::toDevice(const std::string& outputIdentifier, const uint8_t* bytes, int length)
{
    // Copied under the lock and called outside it, so the device may answer or unplug from within
    // the call.
    SimulatedDeviceWire::FromHost fromHost;
    {
        std::lock_guard<std::mutex> scope(mutex);
        for (const auto& [id, endpoint] : endpoints)
            if (endpoint->outputIdentifier == outputIdentifier)
                fromHost = endpoint->fromHost;
    }
    if (!fromHost)
        return false; // the device is gone
    fromHost(bytes, length);
    return true;
}

// Erasing keeps later toHost calls from finding the gate, but one that has already copied it can
// still reach it, so the gate itself is closed too.
void LoopbackPortSystem::closeInput(const std::shared_ptr<vlmhw::MidiInputGate>& gate)
{
    {
        std::lock_guard<std::mutex> scope(mutex);
        for (auto it = openInputs.begin(); it != openInputs.end(); ++it)
            if (it->second == gate)
            {
                openInputs.erase(it);
                break;
            }
    }
    gate->Close();
}

void LoopbackPortSystem::reportChange()
{
    // Plugging or unplugging from inside the listener would lock this mutex twice on one thread.
    std::lock_guard<std::mutex> scope(listenerMutex);
    if (changeListener)
        changeListener();
}
