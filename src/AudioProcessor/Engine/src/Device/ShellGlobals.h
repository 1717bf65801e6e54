#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

class AudioDeviceWatch;
class VlmChannelRemappingAudioSource;

// Objects of the application shell that the engine, the channel remapper and
// the device description reach globally. The shell sets them at start-up.

// The application's audio device manager; null until the shell sets it.
extern juce::AudioDeviceManager* g_device_manager;
// The one channel remapper. Read by the engine on the audio thread, set on the
// message thread before audio starts, hence atomic.
extern std::atomic<VlmChannelRemappingAudioSource*> g_VlmChannelRemappingAudioSource;
// Text of the last device opening; empty means success.
extern juce::String g_last_device_error;
// The watch over the device manager's device (AudioDeviceWatch.h); null
// where nothing watches it.
extern AudioDeviceWatch* g_audio_device_watch;
// The command line was exactly "config".
extern bool g_config_mode;
