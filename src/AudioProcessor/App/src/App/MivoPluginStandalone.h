#pragma once

#include "App/BriskoMenuBarModel.h"
#include "App/GuardedJackDevices.h"
#include "App/SettingsStore.h"
#include "App/StandaloneFilterWindow.h"
#include "App/TerminationSignal.h"
#include "Update/UpdateService.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AudioDeviceWatch;
class VlmChannelRemappingAudioSource;

namespace vlmhw
{
class JuceMidiPortSystem;
}

// The application: makes sure the display-density flag file exists, sets up
// the audio device manager, the channel remapper and the settings, opens the
// main window, picks a default device when the saved set-up names none, and
// watches the device (AudioDeviceWatch).
class MivoPluginStandalone : public juce::JUCEApplication
{
public:
    MivoPluginStandalone();
    ~MivoPluginStandalone() override;

    const juce::String getApplicationName() override { return "MIVO AMP 2"; }
    const juce::String getApplicationVersion() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

    // Fill in a missing output or input device with the first one the first
    // device type offers.
    void checkAudioDevice();
    void checkOutputDevice(juce::AudioIODeviceType* type);
    void checkInputDevice(juce::AudioIODeviceType* type);

private:
    void reportAudioDeviceState();
    // Watches the device from the window's set-up on: a device that stops is
    // told (standard error, the page) and opened again when it is back.
    void watchAudioDevice();
    // Keeps a copy of a settings file whose saved state cannot be read, before
    // anything writes over it, and says so once.
    void keepUnreadableSettings(const char* what);
    void saveSettings();
    // The menu's "Check for update...": the page's check, its answer in a
    // message box.
    void checkForUpdateFromMenu();

    ShellAudioDeviceManager deviceManager;
    std::unique_ptr<VlmChannelRemappingAudioSource> remapper;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<AudioDeviceWatch> deviceWatch;
    std::unique_ptr<vlm::app::SettingsStore> settingsStore;
    bool unreadableSettingsKept = false;
    std::unique_ptr<BriskoMenuBarModel> menuModel;
    std::unique_ptr<vlm::update::UpdateService> menuUpdates;
    // Kept open for the run: opening a MIDI device starts the MIDI layer's
    // client, through which MIDI set-up changes arrive.
    std::unique_ptr<juce::MidiOutput> midiOutput;
    // The ports device detection watches and connects through.
    std::unique_ptr<vlmhw::JuceMidiPortSystem> midiPorts;
    std::unique_ptr<vlm::app::TerminationSignal> terminationSignal;
};
