#pragma once

#include "Core/AutoBuffer.h"
#include "Engine/TestFilePlayer.h"
#include "FakeAudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pagehost
{
// What the test interface hears at its inputs: a wave file, looped into
// every input channel while it is set (the engine's own test-file player
// reads it). Set and stopped from any thread.
class TestSignal
{
public:
    // Loops the file at `rate` (false when it cannot be played); an empty
    // path stops the signal.
    bool play(const std::string& path, double rate);
    bool playing() const { return !player.isDone(); }

    // The device's thread: waits until a signal plays or `stop` is set;
    // true when a signal plays.
    bool waitToPlay(const std::atomic<bool>& stop);
    // Wakes a device thread waiting in waitToPlay (its stop flag was set).
    void wake();

    // The device's thread: the next block of the signal over the buffers.
    void take(AutoBuffer* buffers, int channels) { player.replace(buffers, channels); }
    void delivered(int frames) { framesDelivered.fetch_add(frames); }
    // Frames of the signal the interface has handed to its callback.
    std::int64_t frames() const { return framesDelivered.load(); }

private:
    vlm::mivo::TestFilePlayer player{vlm::mivo::TestFilePlayer::AtEnd::Loop};
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<std::int64_t> framesDelivered{0};
};

// The test interface's device: while started and a signal plays, a thread
// of its own runs the callback block by block at the pace of its rate, with
// the signal at its inputs, as a sound card does. Without a signal it hands
// over no blocks, like a card whose clock stands, so the engine is idle for
// the tests that need no sound.
class SignalAudioDevice : public enginetest::FakeAudioDevice
{
public:
    SignalAudioDevice(const juce::String& name, const enginetest::FakeDeviceLayout& layout,
                      const juce::String& typeName, std::shared_ptr<TestSignal> signal);
    ~SignalAudioDevice() override;

    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    void close() override;

private:
    void run(juce::AudioIODeviceCallback* callback);

    const std::shared_ptr<TestSignal> signal;
    std::atomic<bool> stopping{false};
    std::thread clock;
};

// The device type of the test interface, its devices sharing one signal.
class SignalDeviceType : public enginetest::FakeDeviceType
{
public:
    SignalDeviceType(const juce::String& typeName, juce::StringArray inputNames, juce::StringArray outputNames,
                     enginetest::FakeDeviceLayout layout, std::shared_ptr<TestSignal> signal);
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override;

private:
    const std::shared_ptr<TestSignal> signal;
};
} // namespace pagehost
