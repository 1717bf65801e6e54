#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

class ICommandEditor;

// The "Standalone" commands: the audio settings page's driver type, devices,
// used channels and how they feed the engine's two channels, sample rate,
// buffer size, MIDI inputs and test sound, and opening again at once a device
// that stopped ("ReopenDevice", through the shell's AudioDeviceWatch). They
// work on the shell's device manager and channel remapper
// (Device/ShellGlobals.h) and answer {"error": the device manager's last
// error}. See docs/COMMANDS.md.
//
// Threads: the device manager changes only on the message thread; a command
// reached elsewhere runs again there (RunInMessageLoop) while its caller
// waits, and answers the same.
class StandaloneNativeCommandHandler : public NativeCommandHandler
{
public:
    StandaloneNativeCommandHandler();

    // Set by the editor right after construction.
    ICommandEditor* editor = nullptr;

private:
    enum class Side
    {
        input,
        output,
    };
    enum class Layout
    {
        none,
        mono,
        stereo,
    };
    using Work = std::function<void(juce::AudioDeviceManager&, NativeContext&)>;

    // The frame of every command that changes the device: nothing without a
    // device manager, the work on the message thread, then the answer.
    void changeDevice(NativeContext& context, const Work& work);

    void setDeviceType(juce::AudioDeviceManager& devices, NativeContext& context);
    void setDevice(juce::AudioDeviceManager& devices, NativeContext& context, Side side);
    void setLayout(juce::AudioDeviceManager& devices, NativeContext& context, Side side);
    void setChannel(juce::AudioDeviceManager& devices, NativeContext& context, Side side);
    void setMidiInput(juce::AudioDeviceManager& devices, NativeContext& context);

    // The layout each side was given last, for reading the next "Index".
    Layout inputLayout = Layout::none;
    Layout outputLayout = Layout::none;
};
