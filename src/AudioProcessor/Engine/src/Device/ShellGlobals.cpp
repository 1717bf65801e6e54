/*
 * Holds the storage of the shell's globals, which start out null, empty or false.
 */
#include "Device/ShellGlobals.h"

juce::AudioDeviceManager* g_device_manager = nullptr;
std::atomic<VlmChannelRemappingAudioSource*> g_VlmChannelRemappingAudioSource{nullptr};
juce::String g_last_device_error;
AudioDeviceWatch* g_audio_device_watch = nullptr;
bool g_config_mode = false;
