/*
 * Gives the fake sound card a clock that runs only while a signal plays. SignalDeviceType creates
 * devices that share one TestSignal; each started device has a thread that sleeps in waitToPlay,
 * then calls the audio callback once per buffer period. play and stop change a state and then call
 * wake, so the thread notices at once when it is waiting.
 */
#include "PageHost/TestSignal.h"

#include <chrono>
#include <utility>
#include <vector>

namespace pagehost
{
namespace
{
// Behind by more than this (a busy machine), the clock starts again from now
// instead of catching up in a burst.
constexpr auto kMostBehind = std::chrono::milliseconds(200);
} // namespace

// Wakes the waiters after the player has changed, so that their check sees the new state. An empty
// path asks the player to stop.
bool TestSignal::play(const std::string& path, double rate)
{
    const bool answer = player.play(path, !path.empty(), rate);
    wake();
    return answer;
}

// Blocks until there is a signal or the device stops. Stop wins when both hold, so false means the
// thread must end.
bool TestSignal::waitToPlay(const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> scope(lock);
    changed.wait(scope, [&] { return stop.load() || playing(); });
    return !stop.load();
}

void TestSignal::wake()
{
    // Taken once after the change: a waiter between its check and its wait
    // holds the lock, so the notice cannot fall between the two.
    {
        const std::lock_guard<std::mutex> scope(lock);
    }
    changed.notify_all();
}

SignalAudioDevice::SignalAudioDevice(const juce::String& name, const enginetest::FakeDeviceLayout& layout,
                                     const juce::String& typeName, std::shared_ptr<TestSignal> s)
    : FakeAudioDevice(name, layout, typeName), signal(std::move(s))
{
}

SignalAudioDevice::~SignalAudioDevice()
{
    // The thread uses this object's members and has to be joined before they are destroyed. The
    // call is qualified because a destructor does not dispatch to derived classes.
    SignalAudioDevice::stop();
}

void SignalAudioDevice::start(juce::AudioIODeviceCallback* callback)
{
    // Ends an earlier thread first; assigning to a std::thread that is still joinable terminates
    // the program.
    stop();
    // The fake device tells the callback it starts (and, in stop, that it stopped).
    FakeAudioDevice::start(callback);
    if (callback == nullptr || !isPlaying())
        return;
    // Cleared before the thread exists, or the new thread could read the old stop and end at once.
    stopping = false;
    clock = std::thread([this, callback] { run(callback); });
}

void SignalAudioDevice::stop()
{
    if (clock.joinable())
    {
        // The flag is set before the wake so that the waiter's check finds it. The join comes
        // before the base class's stop, so the callback gets no buffer after it is told the device
        // stopped.
        stopping = true;
        signal->wake();
        clock.join();
    }
    FakeAudioDevice::stop();
}

void SignalAudioDevice::close()
{
    stop();
    FakeAudioDevice::close();
}

void SignalAudioDevice::run(juce::AudioIODeviceCallback* callback)
{
    const int inputs = getActiveInputChannels().countNumberOfSetBits();
    const int outputs = getActiveOutputChannels().countNumberOfSetBits();
    const int frames = getCurrentBufferSizeSamples();
    // One buffer's length in time: 512 frames at 44100 Hz last about 11.6 ms.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frames / getCurrentSampleRate()));
    std::vector<AutoBuffer> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    for (AutoBuffer& buffer : in)
        inPointers.push_back(buffer.resizeTo(frames));
    for (AutoBuffer& buffer : out)
        outPointers.push_back(buffer.resizeTo(frames));

    while (signal->waitToPlay(stopping))
    {
        // The clock starts from now for each signal, so the time spent waiting is not made up.
        auto next = std::chrono::steady_clock::now();
        while (!stopping.load() && signal->playing())
        {
            // The inputs are silenced each round, so samples of the previous buffer cannot remain
            // in a channel.
            for (AutoBuffer& buffer : in)
                std::fill(buffer.data, buffer.data + frames, 0.0f);
            signal->take(in.data(), inputs);
            callback->audioDeviceIOCallbackWithContext(inPointers.data(), inputs, outPointers.data(), outputs, frames,
                                                       {});
            signal->delivered(frames);
            // Adding to the planned time and not to the present keeps small delays from piling up.
            // At 150 ms behind, buffers follow without a pause until the plan is met; at 250 ms
            // the plan moves to now.
            next += period;
            const auto now = std::chrono::steady_clock::now();
            if (now - next > kMostBehind)
                next = now;
            std::this_thread::sleep_until(next);
        }
    }
}

SignalDeviceType::SignalDeviceType(const juce::String& typeName, juce::StringArray inputNames,
                                   juce::StringArray outputNames, enginetest::FakeDeviceLayout l,
                                   std::shared_ptr<TestSignal> s)
    : FakeDeviceType(typeName, std::move(inputNames), std::move(outputNames), l), signal(std::move(s))
{
}

// The caller owns the returned device, as JUCE expects. The output's name is used when there is
// one, otherwise the input's.
juce::AudioIODevice* SignalDeviceType::createDevice(const juce::String& outputName, const juce::String& inputName)
{
    return new SignalAudioDevice(outputName.isNotEmpty() ? outputName : inputName, deviceLayout(), getTypeName(),
                                 signal);
}
} // namespace pagehost
