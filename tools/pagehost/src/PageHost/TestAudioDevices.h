#pragma once

#include "Device/AudioDeviceWatch.h"
#include "Device/VlmChannelRemappingAudioSource.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace enginetest
{
class FakeDeviceType;
}

namespace pagehost
{
// The host's sound card: one fake device type ("Test Audio", a four-in,
// four-out interface that reports the channels it opened) in the shell's
// device manager, channel remapper and device watch, installed as the
// shell's globals for the object's life, so the audio page runs without
// hardware.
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

private:
    juce::String open();

    juce::AudioDeviceManager devices;
    enginetest::FakeDeviceType* type = nullptr;
    VlmChannelRemappingAudioSource remapper{devices};
    std::unique_ptr<AudioDeviceWatch> deviceWatch;
    juce::AudioDeviceManager* previousManager = nullptr;
    VlmChannelRemappingAudioSource* previousRemapper = nullptr;
    AudioDeviceWatch* previousWatch = nullptr;
};
} // namespace pagehost
