#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How a simulated device meets the host's MIDI ports: it plugs in a pair of
// ports under a name, hears what the host sends to them, and sends back.
class SimulatedDeviceWire
{
public:
    using FromHost = std::function<void(const uint8_t* bytes, int length)>;

    virtual ~SimulatedDeviceWire() = default;
    // The host then lists an input and an output whose names contain name.
    virtual bool Plug(const std::string& name, FromHost fromHost) = 0;
    virtual void Unplug() = 0;
    virtual void ToHost(const uint8_t* bytes, int length) = 0;
};
