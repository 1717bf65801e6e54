/*
 * Builds one message from the device name, the settings key and the settings file's full path, so
 * that the player can find the exact entry to change; it only returns the text and shows nothing
 * itself.
 */
#include "App/BuiltInInputNotice.h"

#include "App/WindowSettings.h"

namespace vlm::app
{
juce::String builtInInputMutedNotice(const juce::String& inputDeviceName, const juce::File& settingsFile)
{
    return "the input \"" + inputDeviceName
           + "\" is the computer's built-in sound card, so the input starts muted (its microphone would feed back "
             "from the speakers). To play, connect an audio interface and choose its input: set audioDeviceInName in "
             "the \""
           + juce::String(kAudioSetupKey) + "\" entry of " + settingsFile.getFullPathName()
           + " to the interface's input and start again.";
}
} // namespace vlm::app
