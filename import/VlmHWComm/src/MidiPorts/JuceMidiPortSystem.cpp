/*
 * Lists, opens and watches MIDI ports through JUCE. An input port is made before its device is
 * opened, because JUCE needs the callback at opening; messages then run from that callback through
 * the gate to the listener, with no JUCE mutex taken on the way. Sending, opening, listing and
 * closing do take that mutex, for the device call alone. Set-up changes come from a separate
 * polling thread that calls the same list methods, and that thread is joined before it is replaced
 * or the system goes away.
 */
#include "MidiPorts/JuceMidiPortSystem.h"

#include "MidiPorts/MidiInputGate.h"
#include "MidiPorts/PortListWatcher.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace vlmhw
{
namespace
{
std::vector<MidiPortInfo> toPortInfos(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    std::vector<MidiPortInfo> ports;
    for (const auto& device : devices)
        ports.push_back({device.name.toStdString(), device.identifier.toStdString()});
    return ports;
}

class JuceInputPort : public MidiInputPort, private juce::MidiInputCallback
{
public:
    explicit JuceInputPort(MidiInputListener& listener) : gate(listener) {}

    // Closes in three steps: stop the device, wait for the listener, free the device. The mutex is
    // released in between, because a listener blocked in Send would otherwise wait for this thread
    // while this thread waits for it.
    ~JuceInputPort() override
    {
        // No device means the opening failed: nothing was started, so there is nothing to wait
        // for.
        if (!input)
            return;
        {
            std::lock_guard<std::mutex> scope(JuceMidiMutex());
            input->stop();
        }
        // Waited for without the JUCE mutex: a listener being called may send.
        gate.Close();
        std::lock_guard<std::mutex> scope(JuceMidiMutex());
        input.reset();
    }

    juce::MidiInputCallback* callback() { return this; }

    // Under JuceMidiMutex.
    bool start(std::unique_ptr<juce::MidiInput> opened)
    {
        input = std::move(opened);
        if (!input)
            return false;
        input->start();
        return true;
    }

private:
    // Runs on JUCE's input thread. The bytes belong to the message, so the pointer is good only
    // for the length of the call.
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        gate.Deliver(message.getRawData(), message.getRawDataSize());
    }

    MidiInputGate gate;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort : public MidiOutputPort
{
public:
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> output) : output(std::move(output)) {}

    ~JuceOutputPort() override
    {
        std::lock_guard<std::mutex> scope(JuceMidiMutex());
        output.reset();
    }

    bool Send(const uint8_t* bytes, int length) override
    {
        if (bytes == nullptr || length <= 0)
            return false;
        // Built before the lock is taken, so that copying the bytes does not hold up other ports.
        const juce::MidiMessage message(bytes, length);
        std::lock_guard<std::mutex> scope(JuceMidiMutex());
        output->sendMessageNow(message);
        // sendMessageNow returns nothing, so true means that the message was handed to JUCE, not
        // that it arrived.
        return true;
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

// Opens an input with make(callback), or an output with make(), under the
// JUCE mutex.
template <typename Make>
std::unique_ptr<MidiInputPort> openInputWith(MidiInputListener& listener, Make make)
{
    auto port = std::make_unique<JuceInputPort>(listener);
    bool started = false;
    {
        std::lock_guard<std::mutex> scope(JuceMidiMutex());
        // make runs with the mutex held and so must not call anything here that locks it, such as
        // ListInputs.
        started = port->start(make(port->callback()));
    }
    return started ? std::move(port) : nullptr;
}

template <typename Make>
std::unique_ptr<MidiOutputPort> openOutputWith(Make make)
{
    std::unique_ptr<juce::MidiOutput> output;
    {
        std::lock_guard<std::mutex> scope(JuceMidiMutex());
        output = make();
    }
    // A JuceOutputPort is built only around a real device, which is why Send uses output without a
    // null check.
    if (!output)
        return nullptr;
    return std::make_unique<JuceOutputPort>(std::move(output));
}
} // namespace

std::mutex& JuceMidiMutex()
{
    // Made on the first call, which C++ guards against several threads arriving at once. It is not
    // recursive: a thread that holds it must not lock it again.
    static std::mutex mutex;
    return mutex;
}

JuceMidiPortSystem::JuceMidiPortSystem(const DeviceTimings& timings) : timings(timings)
{
}

JuceMidiPortSystem::~JuceMidiPortSystem()
{
    // The polling thread calls the list methods through this, so it has to end while the object is
    // still whole.
    SetSetupChangeListener({});
}

std::vector<MidiPortInfo> JuceMidiPortSystem::ListInputs()
{
    std::lock_guard<std::mutex> scope(JuceMidiMutex());
    return toPortInfos(juce::MidiInput::getAvailableDevices());
}

std::vector<MidiPortInfo> JuceMidiPortSystem::ListOutputs()
{
    std::lock_guard<std::mutex> scope(JuceMidiMutex());
    return toPortInfos(juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiInputPort> JuceMidiPortSystem::OpenInput(const std::string& identifier, MidiInputListener& listener)
{
    // Capturing by reference is enough, since the lambda runs before openInputWith returns.
    return openInputWith(listener, [&](juce::MidiInputCallback* callback) {
        return juce::MidiInput::openDevice(juce::String(identifier), callback);
    });
}

std::unique_ptr<MidiOutputPort> JuceMidiPortSystem::OpenOutput(const std::string& identifier)
{
    return openOutputWith([&] { return juce::MidiOutput::openDevice(juce::String(identifier)); });
}

std::unique_ptr<MidiInputPort> JuceMidiPortSystem::CreateVirtualInput(const std::string& name,
                                                                      MidiInputListener& listener)
{
    return openInputWith(listener, [&](juce::MidiInputCallback* callback) {
        return juce::MidiInput::createNewDevice(juce::String(name), callback);
    });
}

std::unique_ptr<MidiOutputPort> JuceMidiPortSystem::CreateVirtualOutput(const std::string& name)
{
    return openOutputWith([&] { return juce::MidiOutput::createNewDevice(juce::String(name)); });
}

void JuceMidiPortSystem::SetSetupChangeListener(std::function<void()> listener)
{
    std::unique_ptr<PortListWatcher> old;
    {
        // The old watcher is only moved out under the lock. Its join may last as long as a poll or
        // a listener call, and watcherMutex is free meanwhile.
        std::lock_guard<std::mutex> scope(watcherMutex);
        old = std::move(watcher);
    }
    old.reset(); // joined before a new one starts
    if (!listener)
        return;
    // The constructor calls the lambda once on this thread, so the caller must not hold the JUCE
    // mutex here.
    auto fresh = std::make_unique<PortListWatcher>(
        [this] {
            // Inputs and outputs form one list, compared by name, identifier and order, so a port
            // renamed under the same identifier counts as a change.
            std::vector<MidiPortInfo> ports = ListInputs();
            std::vector<MidiPortInfo> outputs = ListOutputs();
            ports.insert(ports.end(), outputs.begin(), outputs.end());
            return ports;
        },
        timings.portListPoll, std::move(listener));
    std::lock_guard<std::mutex> scope(watcherMutex);
    watcher = std::move(fresh);
}
} // namespace vlmhw
