#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

// Notices when the open audio device stops without being asked (a JACK
// server that went away, a sound card whose stream ended) and opens it again
// when it is back.
//
// It is one more callback of the device manager: it counts the device's
// blocks (writing silence, which the manager adds to the player's output) and
// hears the device start and stop. A look on the message thread, twice a
// second, finds the device lost when
//   - it said it stopped from a thread of its own (the message thread stops
//     a device only when it changes the set-up), or the device, asked, is no
//     longer open and playing though the set-up has channels on (a JACK
//     device whose server ended between its opening and its start reports
//     nothing), seen at two looks in a row, so that the device's thread has
//     left it before it is deleted; or
//   - it sent no block for `stallMs`, counted from its last block or, when
//     it has sent none, from the look that first saw it opened or started.
// The lost device is closed (the set-up, names included, stays with the
// device manager, so the page still shows which device it was), and once a
// second a device made for the same set-up is opened and closed again; when
// that works, the set-up is applied again. The waiting ends there, when
// anyone else opens a device or changes the set-up (the player's choice holds
// then), or when the device is closed on purpose (closeDevice).
//
// Everything but the device callbacks runs on the message thread.
class AudioDeviceWatch final : private juce::AudioIODeviceCallback, private juce::Timer
{
public:
    struct Timing
    {
        int lookMs = 500;
        int retryMs = 1000;
        int stallMs = 2000;
        // Milliseconds from any fixed point; empty reads JUCE's counter.
        std::function<juce::uint32()> clock;
    };

    // Watches from now, with the timing above.
    explicit AudioDeviceWatch(juce::AudioDeviceManager& devices);
    // `timing.lookMs` 0 starts no timer (the caller looks).
    AudioDeviceWatch(juce::AudioDeviceManager& devices, Timing timing);
    ~AudioDeviceWatch() override;

    AudioDeviceWatch(const AudioDeviceWatch&) = delete;
    AudioDeviceWatch& operator=(const AudioDeviceWatch&) = delete;

    // One look (what the timer runs): finds a lost device, or tries to open
    // the waited-for one again.
    void look();

    // A device stopped and is waited for (any thread).
    bool isWaiting() const { return waiting; }
    // The waited-for (or last waited-for) device, as `JACK "system"`.
    juce::String waitedDevice() const;
    // The player's word: try to open the waited-for device now. Answers the
    // error; empty when it opened or when nothing is waited for and a device
    // is open.
    juce::String reopenNow();
    // The device is closed on purpose (another device takes over the sound):
    // nothing is waited for.
    void closeDevice();
    // The device closed on purpose is wanted again: the last set-up opens,
    // or is waited for when it cannot.
    void restartDevice();

    // Blocks the device has played while watched (any thread).
    long blocksPlayed() const { return blocks.load(); }

    enum class Change
    {
        stopped, // a device stopped: waiting starts
        back,    // the waited-for device opened again
        ended,   // the waiting ended otherwise (another set-up, closed on purpose)
    };
    // Called on the message thread when the waiting starts or ends.
    std::function<void(Change)> onChange;

    // g_last_device_error while a device is waited for and no retry has
    // said more.
    static constexpr const char* kStoppedError = "the audio device stopped";
    // reopenNow's answer when no device is open and none is waited for.
    static constexpr const char* kNothingWaited = "no audio device is waiting to be opened again";

private:
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int inputCount, float* const* outputs,
                                          int outputCount, int samples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void timerCallback() override { look(); }

    bool deviceIsLost();
    // The device stopped, by its own word or by its answer when asked.
    bool deviceHasStopped(juce::AudioIODevice& device) const;
    // Opened with channels on: it should be playing.
    bool setupHasChannels() const;
    juce::uint32 nowMs() const;
    void startWaiting();
    // Opens the waited-for set-up if a device made for it opens; the error.
    juce::String tryToReopen();
    bool setupChangedByOthers() const;
    void stopWaiting(Change why);
    void lookEvery(int ms);

    juce::AudioDeviceManager& devices;
    const Timing timing;

    // Written by the device's threads.
    std::atomic<long> blocks{0};
    std::atomic<long> starts{0};
    std::atomic<bool> stoppedUnasked{false};

    // Message thread.
    bool stopSeenBefore = false;
    long blocksAtLastLook = 0;
    juce::uint32 lastProgressMs = 0;
    // The device and start the stall time runs for.
    const juce::AudioIODevice* timedDevice = nullptr;
    long timedStarts = 0;
    std::atomic<bool> waiting{false};
    juce::String waitedType;
    juce::AudioDeviceManager::AudioDeviceSetup waitedSetup;
    // What the device manager held after the watch last touched it.
    juce::String leftType;
    juce::AudioDeviceManager::AudioDeviceSetup leftSetup;
};
