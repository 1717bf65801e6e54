#pragma once

#include "Device/AudioDeviceWatch.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "PageHost/TestSignal.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <string>

namespace pagehost
{
// The host's sound card: one fake device type ("Test Audio", a four-in,
// four-out interface that reports the channels it opened) in the shell's
// device manager, channel remapper and device watch, installed as the
// shell's globals for the object's life, so the audio page runs without
// hardware. It plays the application (the callback given) only while a test
// signal is set.
class TestAudioDevices
{
public:
    static constexpr const char* kTypeName = "Test Audio";

    TestAudioDevices();
    ~TestAudioDevices();

    TestAudioDevices(const TestAudioDevices&) = delete;
    TestAudioDevices& operator=(const TestAudioDevices&) = delete;

    // The interface goes away, with `error` as the shell's last device
    // error (empty: none was found); `reopen` brings it back. Message thread.
    void close(const juce::String& error);
    void reopen();
    // The interface stops while playing, as one whose JACK server ended, and
    // cannot be opened until it comes back; the watch notices both.
    void vanish();
    void comeBack();
    AudioDeviceWatch& watch() { return *deviceWatch; }

    // What plays the application, as the shell's processor player.
    void addCallback(juce::AudioIODeviceCallback* callback) { devices.addAudioCallback(callback); }
    void removeCallback(juce::AudioIODeviceCallback* callback) { devices.removeAudioCallback(callback); }

    // A wave file looped into the inputs (false when it cannot be played; no
    // device open counts as that); an empty path stops it. Frames delivered
    // so far.
    bool playSignal(const std::string& path);
    std::int64_t signalFrames() const { return signal->frames(); }

private:
    juce::String open();

    const std::shared_ptr<TestSignal> signal = std::make_shared<TestSignal>();
    juce::AudioDeviceManager devices;
    enginetest::FakeDeviceType* type = nullptr;
    VlmChannelRemappingAudioSource remapper{devices};
    std::unique_ptr<AudioDeviceWatch> deviceWatch;
    juce::AudioDeviceManager* previousManager = nullptr;
    VlmChannelRemappingAudioSource* previousRemapper = nullptr;
    AudioDeviceWatch* previousWatch = nullptr;
};
} // namespace pagehost
