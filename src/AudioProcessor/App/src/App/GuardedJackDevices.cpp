#include "App/GuardedJackDevices.h"

#include "App/BoundedCallThread.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace
{
constexpr const char* kClientName = "JUCEJack";
constexpr const char* kListingName = "JuceJackDummy";

// What a server's end leaves behind: kept, never freed nor closed (libjack's
// threads may still call it).
void leaveToTheEnd(std::shared_ptr<void> remains)
{
    static std::mutex lock;
    static auto* left = new std::vector<std::shared_ptr<void>>;
    const std::lock_guard<std::mutex> locked(lock);
    left->push_back(std::move(remains));
}

// Server ends heard by any client of this process. After one, libjack's next
// opening (whoever makes it) frees every client the process still has, even
// one whose own shutdown callback has not come yet; so a client opened before
// the count last moved is never touched again.
std::atomic<unsigned>& serverEndsHeard()
{
    static std::atomic<unsigned> count{0};
    return count;
}

juce::BigInteger wantedOf(const juce::BigInteger& wanted, size_t ports)
{
    juce::BigInteger on;
    for (int i = 0; i < static_cast<int>(ports); ++i)
        on.setBit(i, wanted[i]);
    return on;
}
} // namespace

// One client of the server. Its opening and joining run on the call thread;
// the side that waited reads it afterwards. Once its server ended it is
// never touched again.
struct GuardedJackDeviceType::Client
{
    Client(JackLibrary& jack, std::shared_ptr<std::atomic<bool>> endSeen, juce::String in, juce::String out)
        : jack(jack), endSeen(std::move(endSeen)), inputName(std::move(in)), outputName(std::move(out))
    {
    }

    JackLibrary& jack;
    // Set once any client of the type heard its server end.
    const std::shared_ptr<std::atomic<bool>> endSeen;
    const juce::String inputName;
    const juce::String outputName;

    // Written by the opening call.
    jack_client_t* handle = nullptr;
    // The server's clients with outputs (the input devices) and with inputs.
    juce::StringArray sources;
    juce::StringArray sinks;
    // The device's ports, full names, and this client's own for each.
    juce::StringArray sourcePorts;
    juce::StringArray sinkPorts;
    std::vector<jack_port_t*> inputPorts;
    std::vector<jack_port_t*> outputPorts;
    jack_nframes_t rate = 0;
    jack_nframes_t size = 0;
    double serverMsAtOpen = 0.0;
    juce::uint32 openedAt = 0;

    std::atomic<bool> ended{false};
    // The server ends heard before it opened.
    unsigned endsBeforeOpen = 0;
    // Cleared by the opening call when it ends and by its waiting side when
    // it stops waiting: whichever clears it second owns the client.
    std::atomic<bool> waited{true};
    std::atomic<bool> activated{false};
    // A call on it was given up: it is never touched again.
    std::atomic<bool> abandoned{false};

    // The audio side.
    juce::SpinLock callbackLock;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs;
    juce::BigInteger activeOutputs;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    std::atomic<int> xruns{0};

    bool hasPorts() const { return !inputPorts.empty() || !outputPorts.empty(); }
    // Its server ended, or another's did and libjack may have freed it.
    bool outlived() const { return ended || endsBeforeOpen != serverEndsHeard().load(); }
    bool usable() const { return handle != nullptr && !outlived() && !abandoned; }
    bool settled(const Timing& timing) const
    {
        return activated || !*endSeen || serverMsAtOpen >= timing.trustedServerMs
               || juce::Time::getMillisecondCounter() - openedAt >= static_cast<juce::uint32>(timing.settleMs);
    }

    // Call thread.
    void open(bool withPorts)
    {
        endsBeforeOpen = serverEndsHeard().load();
        handle = jack.open(withPorts ? kClientName : kListingName);
        if (handle == nullptr)
            return;
        // First of all, so that no end of the server goes unheard.
        jack.onShutdown(handle, &Client::heard, this);
        openedAt = juce::Time::getMillisecondCounter();
        list();
        if (!withPorts)
            return;
        for (int i = 0; i < sourcePorts.size(); ++i)
            inputPorts.push_back(jack.portRegister(handle, ("in_" + juce::String(i + 1)).toRawUTF8(),
                                                   JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput));
        for (int i = 0; i < sinkPorts.size(); ++i)
            outputPorts.push_back(jack.portRegister(handle, ("out_" + juce::String(i + 1)).toRawUTF8(),
                                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput));
        for (const auto* ports : {&inputPorts, &outputPorts})
            for (jack_port_t* port : *ports)
                if (port == nullptr)
                    ended = true;
        rate = jack.sampleRate(handle);
        size = jack.bufferSize(handle);
        serverMsAtOpen = rate > 0 ? 1000.0 * jack.frameTime(handle) / rate : 0.0;
        inputs.resize(inputPorts.size());
        outputs.resize(outputPorts.size());
    }

    // Call thread: joins the graph and connects the wanted channels.
    void join(const juce::BigInteger& wantedInputs, const juce::BigInteger& wantedOutputs)
    {
        if (outlived())
            return;
        if (!activated)
        {
            jack.setProcess(handle, &Client::process, this);
            jack.setXrun(handle, &Client::xrun, this);
            if (jack.activate(handle) != 0)
            {
                // Its shutdown callback may never come: not touched again.
                ended = true;
                return;
            }
            activated = true;
        }
        // A connection the server refuses: it is ending (its shutdown
        // callback may come later), so the client counts as ended now.
        if (!connect(wantedInputs, inputPorts, sourcePorts, false)
            || !connect(wantedOutputs, outputPorts, sinkPorts, true))
            ended = true;
    }

    // Call thread: closed, or left when its server ended.
    static void letGo(const std::shared_ptr<Client>& client)
    {
        if (client->handle == nullptr)
            return;
        if (client->outlived())
            leaveToTheEnd(client);
        else
            client->jack.close(client->handle);
    }

private:
    static void heard(void* self)
    {
        auto& me = *static_cast<Client*>(self);
        me.ended = true;
        ++serverEndsHeard();
        *me.endSeen = true;
    }


    void list()
    {
        for (const bool theirOutputs : {true, false})
        {
            const char** ports =
                jack.getPorts(handle, JACK_DEFAULT_AUDIO_TYPE, theirOutputs ? JackPortIsOutput : JackPortIsInput);
            if (ports == nullptr)
                continue;
            for (const char** port = ports; *port != nullptr; ++port)
            {
                const juce::String name = juce::CharPointer_UTF8(*port);
                const juce::String owner = name.upToFirstOccurrenceOf(":", false, false);
                if (owner == kClientName || owner == kListingName)
                    continue;
                (theirOutputs ? sources : sinks).addIfNotAlreadyThere(owner);
                if (owner == (theirOutputs ? inputName : outputName))
                    (theirOutputs ? sourcePorts : sinkPorts).add(name);
            }
            jack.freeMemory(ports);
        }
    }

    bool connect(const juce::BigInteger& channels, const std::vector<jack_port_t*>& own,
                 const juce::StringArray& device, bool toDevice)
    {
        for (int i = 0; i < static_cast<int>(own.size()) && !outlived(); ++i)
        {
            if (!channels[i])
                continue;
            const char* mine = jack.portName(own[static_cast<size_t>(i)]);
            const char* theirs = device[i].toRawUTF8();
            const int made = toDevice ? jack.connect(handle, mine, theirs) : jack.connect(handle, theirs, mine);
            if (made != 0 && made != EEXIST)
                return false;
        }
        return true;
    }

    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<Client*>(self)->process(static_cast<int>(frames));
        return 0;
    }
    void process(int frames)
    {
        const auto count = static_cast<jack_nframes_t>(frames);
        const juce::SpinLock::ScopedTryLockType lock(callbackLock);
        const bool playing = lock.isLocked() && callback != nullptr;
        int inCount = 0;
        int outCount = 0;
        for (size_t i = 0; i < outputPorts.size(); ++i)
        {
            auto* samples = static_cast<float*>(jack.portBuffer(outputPorts[i], count));
            if (playing && activeOutputs[static_cast<int>(i)])
                outputs[static_cast<size_t>(outCount++)] = samples;
            else
                juce::FloatVectorOperations::clear(samples, frames);
        }
        if (!playing)
            return;
        for (size_t i = 0; i < inputPorts.size(); ++i)
            if (activeInputs[static_cast<int>(i)])
                inputs[static_cast<size_t>(inCount++)] =
                    static_cast<const float*>(jack.portBuffer(inputPorts[i], count));
        if (inCount + outCount > 0)
            callback->audioDeviceIOCallbackWithContext(inputs.data(), inCount, outputs.data(), outCount, frames, {});
    }
    static int xrun(void* self)
    {
        ++static_cast<Client*>(self)->xruns;
        return 0;
    }
};

// What the type and its devices share: the call thread, the listing and the
// spare client. Message thread.
struct GuardedJackDeviceType::Shared final : private juce::Timer
{
    Shared(JackLibrary& jack, Timing timing) : jack(jack), timing(timing) {}
    ~Shared() override
    {
        stopTimer();
        retire(std::exchange(spare, nullptr));
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    bool run(std::function<void()> call)
    {
        return calls.run(std::move(call), std::chrono::milliseconds(timing.callMs));
    }

    // Opens `client` on the call thread; true when it answered, and this side
    // then owns it. One that answers too late is let go by its own call.
    bool open(const std::shared_ptr<Client>& client, bool withPorts)
    {
        run([client, withPorts] {
            client->open(withPorts);
            if (!client->waited.exchange(false) || !withPorts)
                Client::letGo(client);
        });
        if (client->waited.exchange(false))
            return false;
        if (client->handle != nullptr)
        {
            sources = client->sources;
            sinks = client->sinks;
        }
        return true;
    }

    // The spare client when it was made for these names.
    std::shared_ptr<Client> takeSpare(const juce::String& in, const juce::String& out)
    {
        stopTimer();
        std::shared_ptr<Client> taken = std::exchange(spare, nullptr);
        if (taken != nullptr && taken->usable() && taken->inputName == in && taken->outputName == out)
            return taken;
        retire(std::move(taken));
        return nullptr;
    }

    // A closed device's client: kept as the spare for a while.
    void release(std::shared_ptr<Client> client)
    {
        if (client == nullptr || !client->usable() || !client->hasPorts())
        {
            retire(std::move(client));
            return;
        }
        retire(std::exchange(spare, std::move(client)));
        startTimer(timing.spareMs);
    }

    // Closed on the call thread without waiting, or left when it cannot be.
    void retire(std::shared_ptr<Client> client)
    {
        if (client == nullptr || client->handle == nullptr)
            return;
        // While a given-up call is still inside libjack, libjack is not
        // called again (it may hold libjack's own locks, or be freed under it).
        if (!client->usable() || BoundedCallThread::stuckThreads() > 0)
        {
            leaveToTheEnd(std::move(client));
            return;
        }
        calls.post([client] { Client::letGo(client); });
    }

    void timerCallback() override
    {
        stopTimer();
        retire(std::exchange(spare, nullptr));
    }

    JackLibrary& jack;
    const Timing timing;
    const std::shared_ptr<std::atomic<bool>> endSeen = std::make_shared<std::atomic<bool>>(false);
    juce::StringArray sources;
    juce::StringArray sinks;
    std::shared_ptr<Client> spare;
    // One call given up and still inside libjack refuses the next: libjack
    // holds a lock of its own across an opening and a closing, and an
    // opening after a server's end frees every client, the given-up call's
    // too.
    BoundedCallThread calls{1};
};

class GuardedJackDeviceType::Device final : public juce::AudioIODevice
{
public:
    Device(std::shared_ptr<Shared> shared, std::shared_ptr<Client> client, const juce::String& in,
           const juce::String& out, juce::String error)
        : AudioIODevice(out.isNotEmpty() ? out : in, "JACK"), inputName(in), outputName(out), shared(std::move(shared)),
          client(std::move(client)), lastError(std::move(error))
    {
    }
    ~Device() override
    {
        close();
        shared->release(std::move(client));
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    juce::StringArray getOutputChannelNames() override { return shortNames(&Client::sinkPorts); }
    juce::StringArray getInputChannelNames() override { return shortNames(&Client::sourcePorts); }
    juce::Array<double> getAvailableSampleRates() override
    {
        const double rate = getCurrentSampleRate();
        return rate > 0.0 ? juce::Array<double>{rate} : juce::Array<double>();
    }
    juce::Array<int> getAvailableBufferSizes() override
    {
        const int size = getCurrentBufferSizeSamples();
        return size > 0 ? juce::Array<int>{size} : juce::Array<int>();
    }
    int getDefaultBufferSize() override { return getCurrentBufferSizeSamples(); }
    int getCurrentBufferSizeSamples() override { return ended() ? 0 : static_cast<int>(client->size); }
    double getCurrentSampleRate() override { return ended() ? 0.0 : static_cast<double>(client->rate); }
    int getCurrentBitDepth() override { return 32; }
    juce::String getLastError() override { return lastError; }
    int getXRunCount() const noexcept override { return client != nullptr ? client->xruns.load() : 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double,
                      int) override
    {
        close();
        lastError = whyNot();
        if (lastError.isNotEmpty())
            return lastError;
        activeInputs = wantedOf(inputChannels, client->inputPorts.size());
        activeOutputs = wantedOf(outputChannels, client->outputPorts.size());
        {
            // Read by the blocks of an active client.
            const juce::SpinLock::ScopedLockType lock(client->callbackLock);
            client->activeInputs = activeInputs;
            client->activeOutputs = activeOutputs;
        }
        if (!client->settled(shared->timing))
            return lastError = kJustStarted;
        const auto joining = client;
        auto waited = std::make_shared<std::atomic<bool>>(true);
        if (!shared->run([joining, waited, ins = activeInputs, outs = activeOutputs] {
                joining->join(ins, outs);
                // Joined after its device gave up waiting: it leaves the
                // graph instead of staying there, connected and silent.
                if (!waited->exchange(false))
                    Client::letGo(joining);
            })
            && waited->exchange(false))
        {
            client->abandoned = true;
            return lastError = kNoAnswer;
        }
        if (ended() || !client->activated)
            return lastError = kEnded;
        opened = true;
        return {};
    }
    // The client stays in the graph, silent, until it is closed or taken over.
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened && !ended(); }
    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        if ((newCallback != nullptr && !opened) || newCallback == callback)
            return;
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart(this);
        juce::AudioIODeviceCallback* old = callback;
        {
            const juce::SpinLock::ScopedLockType lock(client->callbackLock);
            client->callback = newCallback;
        }
        callback = newCallback;
        if (old != nullptr)
            old->audioDeviceStopped();
    }
    void stop() override { start(nullptr); }
    bool isPlaying() override { return callback != nullptr && !ended(); }

    const juce::String inputName;
    const juce::String outputName;

private:
    bool ended() const { return client == nullptr || !client->usable(); }

    juce::String whyNot() const
    {
        if (client == nullptr)
            return lastError.isNotEmpty() ? lastError : juce::String(kNotRunning);
        if (client->abandoned)
            return kNoAnswer;
        return ended() ? kEnded : "";
    }

    juce::StringArray shortNames(juce::StringArray Client::*ports) const
    {
        juce::StringArray names;
        if (client != nullptr)
            for (const auto& port : (*client).*ports)
                names.add(port.fromFirstOccurrenceOf(":", false, false));
        return names;
    }

    const std::shared_ptr<Shared> shared;
    std::shared_ptr<Client> client;
    juce::String lastError;
    bool opened = false;
    juce::BigInteger activeInputs;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

GuardedJackDeviceType::GuardedJackDeviceType(JackLibrary& jack) : GuardedJackDeviceType(jack, Timing{})
{
}

GuardedJackDeviceType::GuardedJackDeviceType(JackLibrary& jack, Timing timing)
    : AudioIODeviceType("JACK"), shared(std::make_shared<Shared>(jack, timing))
{
}

GuardedJackDeviceType::~GuardedJackDeviceType() = default;

void GuardedJackDeviceType::scanForDevices()
{
    if (shared->jack.loaded())
        shared->open(std::make_shared<Client>(shared->jack, shared->endSeen, "", ""), false);
}

juce::StringArray GuardedJackDeviceType::getDeviceNames(bool wantInputNames) const
{
    return wantInputNames ? shared->sources : shared->sinks;
}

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
    if (!shared->jack.loaded())
        return nullptr;
    if (auto spare = shared->takeSpare(inputDeviceName, outputDeviceName))
        return new Device(shared, std::move(spare), inputDeviceName, outputDeviceName, {});
    auto client = std::make_shared<Client>(shared->jack, shared->endSeen, inputDeviceName, outputDeviceName);
    if (!shared->open(client, true))
        return new Device(shared, nullptr, inputDeviceName, outputDeviceName, kNoAnswer);
    if (client->handle == nullptr)
        return new Device(shared, nullptr, inputDeviceName, outputDeviceName, kNotRunning);
    if (!client->hasPorts() && !client->outlived())
    {
        // The named devices are not there.
        shared->retire(std::move(client));
        return nullptr;
    }
    const juce::String error = client->outlived() ? kEnded : "";
    return new Device(shared, std::move(client), inputDeviceName, outputDeviceName, error);
}

void GuardedJackDeviceType::serverEndHeardElsewhere()
{
    ++serverEndsHeard();
}

void ShellAudioDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::AudioDeviceManager::createAudioDeviceTypes(types);
    for (int i = 0; i < types.size(); ++i)
        if (types[i]->getTypeName() == "JACK")
        {
            types.remove(i);
            types.insert(i, new GuardedJackDeviceType(JackLibrary::system(), jackTiming));
        }
}
