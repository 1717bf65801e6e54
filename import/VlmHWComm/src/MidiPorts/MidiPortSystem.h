#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vlmhw
{
// One MIDI port as the system lists it: a name for people and an identifier
// that stays the same while the port exists.
struct MidiPortInfo
{
    std::string name;
    std::string identifier;

    bool operator==(const MidiPortInfo&) const = default;
};

// Receives every message of an open input, on the port system's input thread.
class MidiInputListener
{
public:
    virtual ~MidiInputListener() = default;
    virtual void OnMidiInput(const uint8_t* bytes, int length) = 0;
};

// An open input; messages flow to its listener from the time it is opened
// until it is destroyed. Destruction waits for a message being delivered,
// unless it runs on the input thread itself.
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
};

class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    // Sends one complete message at once; false when it could not be sent.
    virtual bool Send(const uint8_t* bytes, int length) = 0;
};

// The MIDI ports of the machine (or of a test's loopback). Any thread may
// call it; opening happens on the calling thread.
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual std::vector<MidiPortInfo> ListInputs() = 0;
    virtual std::vector<MidiPortInfo> ListOutputs() = 0;

    // Null when no port has the identifier or it cannot be opened.
    virtual std::unique_ptr<MidiInputPort> OpenInput(const std::string& identifier, MidiInputListener& listener) = 0;
    virtual std::unique_ptr<MidiOutputPort> OpenOutput(const std::string& identifier) = 0;

    // Called, on a thread of the port system, whenever ports come or go;
    // an empty function stops the reports.
    virtual void SetSetupChangeListener(std::function<void()> listener) = 0;
};
} // namespace vlmhw
