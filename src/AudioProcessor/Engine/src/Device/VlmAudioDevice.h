#pragma once

#include <json/json.h>

#include <juce_audio_devices/juce_audio_devices.h>

// Describes the application's audio device manager (g_device_manager) for the
// web page as one JSON document: the device types with their devices, the open
// device's rates, buffer sizes, MIDI inputs and channel choices, the current
// set-up and the last device error. Missing pieces are logged and left out.
class VlmAudioDevice
{
public:
    // {"options": [...], "current": {...} and the keys of getDeviceState};
    // null without a device manager.
    static void getDeviceInfo(Json::Value& result);
    // {"open": whether a device is open, "stopped": whether a device that
    // played stopped and is waited for (AudioDeviceWatch), "error": the last
    // device error}.
    static Json::Value getDeviceState();
    static Json::Value getCurrentDeviceInfo();
    // Adds "InputSelectStr", "InputChannelIndex", "OutputSelectStr" and
    // "OutputChannelIndex" when they can be worked out.
    static void getCurrentChannelInfo(Json::Value& current);
    static Json::Value getOutputList(juce::AudioIODeviceType* type);
    static Json::Value getInputList(juce::AudioIODeviceType* type);
    static Json::Value getSampleRate(juce::AudioIODevice* device);
    static Json::Value getBufferSize(juce::AudioIODevice* device);
    static Json::Value getInputMini();
    static Json::Value getInputType(int channelCount);
    static Json::Value getOutputType(int channelCount);
    static Json::Value getInputChannel(juce::AudioIODevice* device);
    static Json::Value getOutputChannel(juce::AudioIODevice* device);
};
