#include "App/GuardedJackDevices.h"

#include <jack/jack.h>

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace
{
// libjack as JUCE reaches it: loaded when there, never linked.
struct JackCalls
{
    JackCalls()
    {
        void* library = dlopen("libjack.so.0", RTLD_LAZY);
        if (library == nullptr)
            return;
        const auto load = [&](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            loaded = loaded && call != nullptr;
        };
        loaded = true;
        load(open, "jack_client_open");
        load(close, "jack_client_close");
        load(onShutdown, "jack_on_shutdown");
        load(activate, "jack_activate");
        load(deactivate, "jack_deactivate");
        load(sampleRate, "jack_get_sample_rate");
        load(bufferSize, "jack_get_buffer_size");
        load(setProcess, "jack_set_process_callback");
        load(setXrun, "jack_set_xrun_callback");
        load(portRegister, "jack_port_register");
        load(portBuffer, "jack_port_get_buffer");
        load(portName, "jack_port_name");
        load(getPorts, "jack_get_ports");
        load(connect, "jack_connect");
        load(freeMemory, "jack_free");
    }

    bool loaded = false;
    jack_client_t* (*open)(const char*, jack_options_t, jack_status_t*, ...) = nullptr;
    int (*close)(jack_client_t*) = nullptr;
    void (*onShutdown)(jack_client_t*, JackShutdownCallback, void*) = nullptr;
    int (*activate)(jack_client_t*) = nullptr;
    int (*deactivate)(jack_client_t*) = nullptr;
    jack_nframes_t (*sampleRate)(jack_client_t*) = nullptr;
    jack_nframes_t (*bufferSize)(jack_client_t*) = nullptr;
    int (*setProcess)(jack_client_t*, JackProcessCallback, void*) = nullptr;
    int (*setXrun)(jack_client_t*, JackXRunCallback, void*) = nullptr;
    jack_port_t* (*portRegister)(jack_client_t*, const char*, const char*, unsigned long, unsigned long) = nullptr;
    void* (*portBuffer)(jack_port_t*, jack_nframes_t) = nullptr;
    const char* (*portName)(const jack_port_t*) = nullptr;
    const char** (*getPorts)(jack_client_t*, const char*, const char*, unsigned long) = nullptr;
    int (*connect)(jack_client_t*, const char*, const char*) = nullptr;
    void (*freeMemory)(void*) = nullptr;
};

const JackCalls& libjack()
{
    static const JackCalls calls;
    return calls;
}

// The full names of the ports of `client` that take sound in (`inputs`) or
// give it out, in the server's order.
juce::StringArray portsOf(jack_client_t* self, const juce::String& client, bool inputs)
{
    juce::StringArray names;
    const char** ports = libjack().getPorts(self, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                         inputs ? JackPortIsInput : JackPortIsOutput);
    if (ports == nullptr)
        return names;
    for (const char** port = ports; *port != nullptr; ++port)
    {
        const juce::String name = juce::CharPointer_UTF8(*port);
        if (name.upToFirstOccurrenceOf(":", false, false) == client)
            names.add(name);
    }
    libjack().freeMemory(ports);
    return names;
}

juce::StringArray shortNames(const juce::StringArray& ports)
{
    juce::StringArray names;
    for (const auto& port : ports)
        names.add(port.fromFirstOccurrenceOf(":", false, false));
    return names;
}

// What the server's end leaves behind: kept, never freed nor closed.
void leaveToTheEnd(void* remains)
{
    static std::mutex lock;
    static auto* left = new std::vector<void*>;
    const std::lock_guard<std::mutex> locked(lock);
    left->push_back(remains);
}

// Set by the client's shutdown callback; outlives a client it is left with.
struct ServerEnd
{
    std::atomic<bool> ended{false};

    static void heard(void* self) { static_cast<ServerEnd*>(self)->ended = true; }
};

constexpr const char* kClientName = "JUCEJack";
constexpr const char* kEnded = "the JACK server ended";
} // namespace

class GuardedJackDeviceType::Device final : public juce::AudioIODevice
{
public:
    Device(const juce::String& in, const juce::String& out)
        : AudioIODevice(out.isNotEmpty() ? out : in, "JACK"), inputName(in), outputName(out)
    {
        jack_status_t status{};
        client = libjack().open(kClientName, JackNoStartServer, &status);
        if (client == nullptr)
        {
            lastError = "the JACK server is not running";
            return;
        }
        // First of all, so that no end of the server goes unheard.
        libjack().onShutdown(client, &ServerEnd::heard, serverEnd.get());
        sourcePorts = portsOf(client, inputName, false);
        sinkPorts = portsOf(client, outputName, true);
        for (int i = 0; i < sourcePorts.size(); ++i)
            inputPorts.push_back(libjack().portRegister(client, ("in_" + juce::String(i + 1)).toRawUTF8(),
                                                     JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        for (int i = 0; i < sinkPorts.size(); ++i)
            outputPorts.push_back(libjack().portRegister(client, ("out_" + juce::String(i + 1)).toRawUTF8(),
                                                      JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
        rate = libjack().sampleRate(client);
        size = static_cast<int>(libjack().bufferSize(client));
        for (jack_port_t* port : inputPorts)
            if (port == nullptr)
                serverEnd->ended = true;
        for (jack_port_t* port : outputPorts)
            if (port == nullptr)
                serverEnd->ended = true;
        inputs.resize(inputPorts.size());
        outputs.resize(outputPorts.size());
    }
    ~Device() override
    {
        close();
        if (client == nullptr)
            return;
        if (ended())
        {
            leaveToTheEnd(client);
            leaveToTheEnd(serverEnd.release());
            return;
        }
        libjack().close(client);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    juce::StringArray getOutputChannelNames() override { return shortNames(sinkPorts); }
    juce::StringArray getInputChannelNames() override { return shortNames(sourcePorts); }
    juce::Array<double> getAvailableSampleRates() override
    {
        return ended() || rate == 0 ? juce::Array<double>() : juce::Array<double>{static_cast<double>(rate)};
    }
    juce::Array<int> getAvailableBufferSizes() override
    {
        return ended() || size == 0 ? juce::Array<int>() : juce::Array<int>{size};
    }
    int getDefaultBufferSize() override { return getCurrentBufferSizeSamples(); }
    int getCurrentBufferSizeSamples() override { return ended() ? 0 : size; }
    double getCurrentSampleRate() override { return ended() ? 0.0 : static_cast<double>(rate); }
    int getCurrentBitDepth() override { return 32; }
    juce::String getLastError() override { return lastError; }
    int getXRunCount() const noexcept override { return xruns.load(); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double,
                      int) override
    {
        close();
        lastError.clear();
        if (client == nullptr)
            lastError = "the JACK server is not running";
        else if (ended())
            lastError = kEnded;
        if (lastError.isNotEmpty())
            return lastError;
        rate = libjack().sampleRate(client);
        size = static_cast<int>(libjack().bufferSize(client));
        // Set before the first block, which reads them.
        activeInputs = wantedOf(inputChannels, inputPorts);
        activeOutputs = wantedOf(outputChannels, outputPorts);
        libjack().setProcess(client, &Device::process, this);
        libjack().setXrun(client, &Device::xrun, this);
        if (libjack().activate(client) != 0)
        {
            // Its shutdown callback may never come: the client is not touched again.
            serverEnd->ended = true;
            lastError = kEnded;
            return lastError;
        }
        activated = true;
        connect(activeInputs, inputPorts, sourcePorts, false);
        connect(activeOutputs, outputPorts, sinkPorts, true);
        return {};
    }
    void close() override
    {
        stop();
        // A client of a server that ended is not touched again.
        if (activated && !ended())
            libjack().deactivate(client);
        activated = false;
    }
    bool isOpen() override { return activated && !ended(); }
    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        if (!activated || newCallback == callback)
            return;
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart(this);
        juce::AudioIODeviceCallback* old = callback;
        {
            const juce::SpinLock::ScopedLockType lock(callbackLock);
            callback = newCallback;
        }
        if (old != nullptr)
            old->audioDeviceStopped();
    }
    void stop() override { start(nullptr); }
    bool isPlaying() override { return callback != nullptr && !ended(); }

private:
    bool ended() const { return serverEnd->ended.load(); }

    // The wanted channels the device has. Each is on, connected or not: a
    // port the player connects by hand plays as well.
    static juce::BigInteger wantedOf(const juce::BigInteger& wanted, const std::vector<jack_port_t*>& own)
    {
        juce::BigInteger on;
        for (int i = 0; i < static_cast<int>(own.size()); ++i)
            on.setBit(i, wanted[i]);
        return on;
    }

    // Connects the channels' ports to the device's.
    void connect(const juce::BigInteger& channels, const std::vector<jack_port_t*>& own,
                 const juce::StringArray& device, bool toDevice)
    {
        for (int i = 0; i < static_cast<int>(own.size()); ++i)
        {
            if (!channels[i])
                continue;
            const char* mine = libjack().portName(own[static_cast<size_t>(i)]);
            const char* theirs = device[i].toRawUTF8();
            if (toDevice)
                libjack().connect(client, mine, theirs);
            else
                libjack().connect(client, theirs, mine);
        }
    }

    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<Device*>(self)->process(static_cast<int>(frames));
        return 0;
    }
    void process(int frames)
    {
        int inCount = 0;
        int outCount = 0;
        for (size_t i = 0; i < inputPorts.size(); ++i)
            if (activeInputs[static_cast<int>(i)])
                inputs[static_cast<size_t>(inCount++)] =
                    static_cast<const float*>(libjack().portBuffer(inputPorts[i], static_cast<jack_nframes_t>(frames)));
        for (size_t i = 0; i < outputPorts.size(); ++i)
            if (activeOutputs[static_cast<int>(i)])
                outputs[static_cast<size_t>(outCount++)] =
                    static_cast<float*>(libjack().portBuffer(outputPorts[i], static_cast<jack_nframes_t>(frames)));
        const juce::SpinLock::ScopedTryLockType lock(callbackLock);
        if (lock.isLocked() && callback != nullptr && inCount + outCount > 0)
        {
            callback->audioDeviceIOCallbackWithContext(inputs.data(), inCount, outputs.data(), outCount, frames, {});
            return;
        }
        for (int c = 0; c < outCount; ++c)
            juce::FloatVectorOperations::clear(outputs[static_cast<size_t>(c)], frames);
    }
    static int xrun(void* self)
    {
        ++static_cast<Device*>(self)->xruns;
        return 0;
    }

public:
    const juce::String inputName;
    const juce::String outputName;

private:
    jack_client_t* client = nullptr;
    std::unique_ptr<ServerEnd> serverEnd = std::make_unique<ServerEnd>();
    juce::StringArray sourcePorts;
    juce::StringArray sinkPorts;
    std::vector<jack_port_t*> inputPorts;
    std::vector<jack_port_t*> outputPorts;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    jack_nframes_t rate = 0;
    int size = 0;
    bool activated = false;
    juce::BigInteger activeInputs;
    juce::BigInteger activeOutputs;
    juce::String lastError;
    std::atomic<int> xruns{0};
    juce::SpinLock callbackLock;
    juce::AudioIODeviceCallback* callback = nullptr;
};

GuardedJackDeviceType::GuardedJackDeviceType(std::unique_ptr<juce::AudioIODeviceType> jackType)
    : AudioIODeviceType(jackType->getTypeName()), listing(std::move(jackType))
{
}

GuardedJackDeviceType::~GuardedJackDeviceType() = default;

int GuardedJackDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    auto* own = dynamic_cast<Device*>(device);
    if (own == nullptr)
        return -1;
    return getDeviceNames(asInput).indexOf(asInput ? own->inputName : own->outputName);
}

juce::AudioIODevice* GuardedJackDeviceType::createDevice(const juce::String& outputDeviceName,
                                                         const juce::String& inputDeviceName)
{
    if (!libjack().loaded)
        return nullptr;
    const bool listed = getDeviceNames(true).contains(inputDeviceName) || getDeviceNames(false).contains(outputDeviceName);
    return listed ? new Device(inputDeviceName, outputDeviceName) : nullptr;
}

void ShellAudioDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::AudioDeviceManager::createAudioDeviceTypes(types);
    for (int i = 0; i < types.size(); ++i)
        if (types[i]->getTypeName() == "JACK")
        {
            std::unique_ptr<juce::AudioIODeviceType> jackType(types.removeAndReturn(i));
            types.insert(i, new GuardedJackDeviceType(std::move(jackType)));
        }
}
