#pragma once

#include "ExternalDevice/VlmDeviceManager.h"

// Closes and restarts the shell's audio device (g_device_manager) for the
// device manager, through the device watch when there is one, so that a
// device closed on purpose is not opened again behind the device's back.
// JUCE's device manager belongs to the message thread, so both are posted
// there; the device manager's threads never touch it.
class ShellAudioDeviceControl : public AudioDeviceControl
{
public:
    void CloseAudioDevice() override;
    void RestartAudioDevice() override;
};
