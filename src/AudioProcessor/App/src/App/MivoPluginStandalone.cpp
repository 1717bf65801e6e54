/*
 * Starts the standalone program, keeps its audio device in view and takes it down again.
 * initialise() builds the parts in dependency order: device manager, remapper, settings, window,
 * device watch, then MIDI detection. After that it fills in a missing device and reports the
 * result. The global pointers set here refer to objects this class owns, so they are cleared
 * before those objects go. g_last_device_error carries the latest opening error from the window's
 * set-up or the fallback choice to the final report. shutdown() undoes the parts that depend on
 * one another, and the destructor drops the rest.
 */
#include "App/MivoPluginStandalone.h"

#include "App/ApplicationFiles.h"
#include "App/BuiltInInputNotice.h"
#include "App/CommandLine.h"
#include "App/DensityProbeLauncher.h"
#include "App/EditorFactory.h"
#include "App/ShellAudioDeviceControl.h"
#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Engine/EngineLock.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Helper/MivoAmp2Helper.h"
#include "Lib/BinaryDataCheckRun.h"
#include "Log/VlmLog.h"
#include "MidiPorts/JuceMidiPortSystem.h"
#include "Processor/VlmAudioProcessor.h"
#include "ToneMatchingFilterCheck.h"
#include "Update/UpdateMessage.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/NativeHelpers.h"
#include "utility/BundleInfo.h"

#include <cstdio>
#include <mutex>

MivoPluginStandalone::MivoPluginStandalone() = default;

MivoPluginStandalone::~MivoPluginStandalone()
{
    // The menu model's callback captures this object and uses menuUpdates, so the model goes
    // first.
    menuModel.reset();
    menuUpdates.reset();
    // The global is cleared before the remapper it points to is destroyed; the remapper in turn
    // was built on deviceManager, a member that outlives this body.
    g_VlmChannelRemappingAudioSource = nullptr;
    remapper.reset();
    g_device_manager = nullptr;
}

void MivoPluginStandalone::checkForUpdateFromMenu()
{
    // The menu model is made earlier in initialise() than the update service, so the service can
    // still be null here.
    if (menuUpdates == nullptr)
        return;
    menuUpdates->checkInBackground([](const Json::Value& result) {
        const std::string message = vlm::update::updateCheckMessage(result, getBundleVersion());
        // The box is opened on the message thread, whichever thread the answer arrives on. The
        // text is captured by copy because the local string is gone by the time the posted call
        // runs.
        juce::MessageManager::callAsync([message] {
            juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, "Check for update",
                                                   juce::String::fromUTF8(message.c_str()), "ok");
        });
    });
}

const juce::String MivoPluginStandalone::getApplicationVersion()
{
    return juce::String(getBundleVersion());
}

void MivoPluginStandalone::initialise(const juce::String& commandLine)
{
    // Without a display no window can open: say so and end before anything is
    // read or written.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf(stderr,
                     "%s: no display was found (DISPLAY is not set or cannot be opened); "
                     "xvfb-run runs the program without one: xvfb-run -a \"%s\"\n",
                     getApplicationName().toRawUTF8(),
                     juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toRawUTF8());
        // shutdown() still runs after this early end, with the window and the settings store null;
        // saveSettings() returns at once in that case.
        setApplicationReturnValue(1);
        quit();
        return;
    }
    // The action is quit(), so an end requested this way passes through shutdown() and its save.
    terminationSignal = std::make_unique<vlm::app::TerminationSignal>([] { juce::JUCEApplicationBase::quit(); });

    const juce::File flag = vlm::app::retinaFlagFile();
    // An existing flag file, whatever it holds, skips the probe.
    if (!flag.exists())
    {
        // The probe writes the flag file into this folder and makes no folder itself.
        flag.getParentDirectory().createDirectory();
        vlm::app::LaunchCheckRetinaTool();
    }

    menuModel = std::make_unique<BriskoMenuBarModel>([this] { checkForUpdateFromMenu(); });
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(menuModel.get(), nullptr, {});
#endif
    // Set before the window and checkAudioDevice(), because the device fallback reads and changes
    // the set-up through this global.
    g_device_manager = &deviceManager;
    remapper = std::make_unique<VlmChannelRemappingAudioSource>(deviceManager);
    g_VlmChannelRemappingAudioSource = remapper.get();

    SigPathModel::setBundleResourcePath(getBundlePath());
    // Device preset encoding runs the DSP library's filter check, which sets
    // the process-wide sample rate for a moment; it does so under the engine's lock.
    vlmhw::SetToneMatchingFilterCheck([](vlmhw::ToneMatchingFilter& filter) {
        return DSPLib::RunBinaryDataCheck(filter.data(), vlmhw::kToneMatchingFilterTaps, vlm::mivo::engineLock());
    });
    const juce::PropertiesFile::Options options = vlm::app::settingsOptions();
    {
        // JUCE's MIDI layer is not thread-safe; the device link uses it too.
        const std::lock_guard<std::mutex> midiLock(vlmhw::JuceMidiMutex());
        const juce::Array<juce::MidiDeviceInfo> midiOutputs = juce::MidiOutput::getAvailableDevices();
        // Only the first output is opened; with an empty list midiOutput stays null. The lock
        // covers both the listing and the opening.
        if (!midiOutputs.isEmpty())
            midiOutput = juce::MidiOutput::openDevice(midiOutputs[0].identifier);
    }
    // The folder is made before the store that keeps its file there.
    options.getDefaultFile().getParentDirectory().createDirectory();
    settingsStore = std::make_unique<vlm::app::SettingsStore>(options);
    {
        const EditorServices services = vlm::app::applicationEditorServices(&settingsStore->settings());
        menuUpdates = std::make_unique<vlm::update::UpdateService>(services.updateFetcher, services.updateSource,
                                                                   services.downloadFolder, [] { return nullptr; });
    }
    // The copy has to be taken before anything is saved over the file. A second check follows once
    // the window has tried to read the saved chain.
    if (settingsStore->wasUnreadable())
        keepUnreadableSettings("the settings file could not be read");
    if (const auto problem = settingsStore->writeProblem())
        vlm::app::reportSettingsProblem(*problem + "; settings and the current chain will not be saved");

    // The window receives plain pointers to the settings, the remapper and the menu model, so
    // these have to outlive it; shutdown() therefore destroys the window before the store.
    mainWindow =
        std::make_unique<StandaloneFilterWindow>(getApplicationName(), juce::Colours::black, &settingsStore->settings(),
                                                 deviceManager, remapper.get(), menuModel.get());
    if (mainWindow->savedStateWasUnreadable())
        keepUnreadableSettings("the saved chain (\"filterState\") could not be read");
    mainWindow->setVisible(true);
    mainWindow->setResizable(false, false);

    // Taken before checkAudioDevice(), which replaces it with the result of its own attempt if it
    // makes one.
    g_last_device_error = mainWindow->getLastDeviceError();
    watchAudioDevice();
    g_config_mode = vlm::app::isConfigModeCommandLine(commandLine);
    // Devices plugged in from here on are connected; the editor asks once
    // more for a device that was already there.
    midiPorts = std::make_unique<vlmhw::JuceMidiPortSystem>();
    DetectionSetup detection;
    // Detection gets a plain pointer, so midiPorts has to live until StopDetect() has returned.
    detection.ports = midiPorts.get();
    detection.audio = std::make_shared<ShellAudioDeviceControl>();
    detection.connect = ConnectSettings::Application();
    VlmDeviceManager::StartDetect(std::move(detection));
    checkAudioDevice();
    // Asked after checkAudioDevice(), since that call may just have picked the input device.
    if (remapper->CheckDoesUseBuiltInInputDevice())
        if (auto* processor = dynamic_cast<VlmAudioProcessor*>(mainWindow->getAudioProcessor()))
        {
            processor->ToggleAutoMuteInputChannel(true);
            const juce::String notice = vlm::app::builtInInputMutedNotice(
                deviceManager.getAudioDeviceSetup().inputDeviceName, options.getDefaultFile());
            VLM_LOG(kVlmLogInfo, "%s", notice.toRawUTF8());
            std::fprintf(stderr, "%s: %s\n", getApplicationName().toRawUTF8(), notice.toRawUTF8());
        }

    // Comes after the fallback choice, so a device opened by it is not reported as missing.
    reportAudioDeviceState();
    std::printf("%s %s started%s\n", getApplicationName().toRawUTF8(), getApplicationVersion().toRawUTF8(),
                g_config_mode ? " in configuration mode" : "");
    // Output to a pipe or file is buffered in blocks; without the flush a program waiting for this
    // line would not see it yet.
    std::fflush(stdout);
}

void MivoPluginStandalone::shutdown()
{
    // The watch goes before the window because its callback reaches the editor through mainWindow,
    // and the global is cleared before the watch it points to.
    g_audio_device_watch = nullptr;
    deviceWatch.reset();
    mainWindow.reset();
    // Saving needs the store, so it comes before the reset, and after the window that uses the
    // same settings is gone.
    saveSettings();
    settingsStore.reset();
#if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
    // Detection and the device's ports go before the MIDI layer's client.
    VlmDeviceManager::StopDetect();
    midiPorts.reset();
    {
        const std::lock_guard<std::mutex> midiLock(vlmhw::JuceMidiMutex());
        midiOutput.reset();
    }
    terminationSignal.reset();
}

void MivoPluginStandalone::keepUnreadableSettings(const char* what)
{
    // The flag is set before the copy is tried, so a failed copy is not tried again. If both the
    // file and the chain are unreadable, only the first reason is told.
    if (unreadableSettingsKept) // one copy and one message per run
        return;
    unreadableSettingsKept = true;
    const juce::File copy =
        settingsStore->keepCopyOfOriginal(juce::File(juce::String(MivoAmp2HelperInstance().appDataPath())));
    const std::string where = settingsStore->file().getFullPathName().toStdString();
    // A default-constructed File stands for a copy that could not be made.
    if (copy != juce::File())
        vlm::app::reportSettingsProblem(std::string(what) + " (" + where + "); the program starts with defaults, "
                                        + "and the file as it was is kept in " + copy.getFullPathName().toStdString());
    else
        vlm::app::reportSettingsProblem(std::string(what) + " (" + where
                                        + "); the program starts with defaults, and no copy of it could be kept");
}

void MivoPluginStandalone::saveSettings()
{
    // There is no store when initialise() ended early for want of a display.
    if (settingsStore == nullptr)
        return;
    std::string error;
    if (!settingsStore->save(error))
        vlm::app::reportSettingsProblem("settings and the current chain were not saved: " + error);
}

// A missing audio device does not stop the program: it plays nothing until
// one is chosen, and says so.
void MivoPluginStandalone::reportAudioDeviceState()
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return;
    // The error is empty when, for example, the window reported none and the device type named no
    // device to try.
    const juce::String reason = g_last_device_error.isNotEmpty() ? g_last_device_error : "no device found";
    VLM_LOG(kVlmLogError, "no audio device is open: %s", reason.toRawUTF8());
    std::fprintf(stderr, "%s: no audio device is open (%s); running without sound.\n", getApplicationName().toRawUTF8(),
                 reason.toRawUTF8());
}

void MivoPluginStandalone::watchAudioDevice()
{
    deviceWatch = std::make_unique<AudioDeviceWatch>(deviceManager);
    g_audio_device_watch = deviceWatch.get();
    // Capturing `this` holds because this object owns the watch and shutdown() destroys it first.
    deviceWatch->onChange = [this](AudioDeviceWatch::Change change) {
        const juce::String app = getApplicationName();
        const juce::String device = deviceWatch->waitedDevice();
        // Other kinds of change print nothing but still reach the editor below.
        if (change == AudioDeviceWatch::Change::stopped)
            std::fprintf(stderr,
                         "%s: the audio device %s stopped; there is no sound until it is back, and it is opened "
                         "again as soon as it is.\n",
                         app.toRawUTF8(), device.toRawUTF8());
        else if (change == AudioDeviceWatch::Change::back)
            std::fprintf(stderr, "%s: the audio device %s is back.\n", app.toRawUTF8(), device.toRawUTF8());
        // The window, a processor of this type and an open editor may each be absent; the page is
        // then simply not told.
        if (mainWindow != nullptr)
            if (auto* processor = dynamic_cast<VlmAudioProcessor*>(mainWindow->getAudioProcessor()))
                if (IProcessorEditor* editor = processor->getEditor())
                    editor->audioDeviceChanged();
    };
}

void MivoPluginStandalone::checkAudioDevice()
{
    // This copy decides which sides are missing. With both names empty, the output is set first
    // and the input is then added to the updated set-up, because chooseFirstDevice() reads the
    // set-up anew.
    const juce::AudioDeviceManager::AudioDeviceSetup setup = g_device_manager->getAudioDeviceSetup();
    if (setup.outputDeviceName.isNotEmpty() && setup.inputDeviceName.isNotEmpty())
        return;
    const juce::OwnedArray<juce::AudioIODeviceType>& types = g_device_manager->getAvailableDeviceTypes();
    if (types.isEmpty())
        return;
    juce::AudioIODeviceType* type = types[0];
    // The device names come from the latest scan, so the scan precedes both choices.
    type->scanForDevices();
    if (setup.outputDeviceName.isEmpty())
        checkOutputDevice(type);
    if (setup.inputDeviceName.isEmpty())
        checkInputDevice(type);
}

namespace
{
// Sets one side of the current set-up to the first named device of the type
// and stores the result in g_last_device_error; false when the type names none.
bool chooseFirstDevice(juce::AudioIODeviceType& type, bool input)
{
    juce::String name;
    // Empty names are skipped, since an empty name in the set-up means no device: for "", "A", "B"
    // the choice is "A".
    for (const juce::String& candidate : type.getDeviceNames(input))
        if (candidate.isNotEmpty())
        {
            name = candidate;
            break;
        }
    if (name.isEmpty())
    {
        VLM_LOG(kVlmLogLog, "%s", input ? "no valid input device." : "no valid output device.");
        // g_last_device_error is left as it was, so an earlier reason survives for the report.
        return false;
    }
    juce::AudioDeviceManager::AudioDeviceSetup setup = g_device_manager->getAudioDeviceSetup();
    (input ? setup.inputDeviceName : setup.outputDeviceName) = name;
    // `true` marks the device as the user's choice, which JUCE includes in the state it saves. An
    // empty result means the set-up was accepted.
    g_last_device_error = g_device_manager->setAudioDeviceSetup(setup, true);
    return true;
}
} // namespace

void MivoPluginStandalone::checkOutputDevice(juce::AudioIODeviceType* type)
{
    if (!chooseFirstDevice(*type, false))
        return;
    // The mappings are cleared only after the new device opened; on an error they stay as they
    // were.
    if (g_last_device_error.isEmpty() && remapper != nullptr)
        remapper->clearOutputMappings();
    else
        VLM_LOG(kVlmLogLog, "error = %s", g_last_device_error.toRawUTF8());
}

void MivoPluginStandalone::checkInputDevice(juce::AudioIODeviceType* type)
{
    // A type without separate inputs and outputs gets no input choice of its own; the test comes
    // first, so its names are not even read.
    if (!type->hasSeparateInputsAndOutputs() || !chooseFirstDevice(*type, true))
        return;
    // A failure is not logged here, but the error stays in g_last_device_error, where
    // reportAudioDeviceState() finds it if no device is open.
    if (g_last_device_error.isEmpty() && remapper != nullptr)
        remapper->clearInputMappings();
}
