/*
 * Both calls test the globals inside the posted lambda, so what counts is whether the watch or
 * manager exists when the message thread runs it, not when it was queued. With neither there, the
 * request does nothing.
 */
#include "App/ShellAudioDeviceControl.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"

#include <juce_events/juce_events.h>

void ShellAudioDeviceControl::CloseAudioDevice()
{
    juce::MessageManager::callAsync([] {
        if (g_audio_device_watch != nullptr)
            g_audio_device_watch->closeDevice();
        else if (g_device_manager != nullptr)
            g_device_manager->closeAudioDevice();
    });
}

void ShellAudioDeviceControl::RestartAudioDevice()
{
    juce::MessageManager::callAsync([] {
        if (g_audio_device_watch != nullptr)
            g_audio_device_watch->restartDevice();
        else if (g_device_manager != nullptr)
            g_device_manager->restartLastAudioDevice();
    });
}
