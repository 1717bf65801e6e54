#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VlmChannelRemappingAudioSource;

// The program's one window. It opens the audio device with the saved set-up,
// owns the audio processor and the player that connects it to the device,
// restores the channel remapping and the processor's state, shows the
// processor's editor, and saves all of it with its position when it goes.
class StandaloneFilterWindow : public juce::DocumentWindow
{
public:
    static constexpr int kContentWidth = 860;
    static constexpr int kContentHeight = 624;

    // settings may be null: then nothing is read or saved. Where menus live in
    // windows (not on macOS), the menu bar is shown above the content.
    StandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings,
                           juce::AudioDeviceManager& deviceManager, VlmChannelRemappingAudioSource* remapper,
                           juce::MenuBarModel* menuBar = nullptr);
    ~StandaloneFilterWindow() override;

    void closeButtonPressed() override;
    // The editor hears when the window becomes or stops being the active one.
    void activeWindowStatusChanged() override;

    juce::AudioProcessor* getAudioProcessor() const { return processor.get(); }
    // The text the device manager returned when it was initialised; empty on success.
    const juce::String& getLastDeviceError() const { return lastDeviceError; }
    // The settings held a processor state that could not be used: not base64,
    // or refused by the processor (which then started from defaults).
    bool savedStateWasUnreadable() const { return stateUnreadable; }

private:
    void createFilter();
    void deleteFilter();
    void restoreProcessorState();
    void showEditor();
    void placeWindow();

    juce::PropertySet* settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioProcessorPlayer player;
    juce::String lastDeviceError;
    juce::AudioDeviceManager& deviceManager;
    VlmChannelRemappingAudioSource* remapper;
    bool stateUnreadable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneFilterWindow)
};
