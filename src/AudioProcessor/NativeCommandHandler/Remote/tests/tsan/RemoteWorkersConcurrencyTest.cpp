// The "Remote" handler's workers under ThreadSanitizer: a restore, slot saves
// and library copies run on their workers while the message thread loads
// slots and detection drops the unplugged device; then the editor ends them.
// The program's home and its ThreadSanitizer suppressions are the device
// relay test's (Editor/tests/tsan).
#include "ConnectRig.h"
#include "HeadlessEditor.h"
#include "LoopbackPortSystem.h"
#include "MessagePump.h"
#include "OlderAmpSlots.h"
#include "RecordingWebview.h"

#include "Editor/VlmAudioEditor.h"
#include "ExternalDevice/ConnectSequence.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Processor/VlmAudioProcessor.h"
#include "Remote/RemoteParams.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace remote_workers_concurrency_test
{
class SilentAudio : public AudioDeviceControl
{
public:
    void CloseAudioDevice() override {}
    void RestartAudioDevice() override {}
};

using Command = std::function<Json::Value(const std::string&, const Json::Value&)>;

Json::Value slot(int type, int model)
{
    Json::Value params(Json::objectValue);
    params["type"] = type;
    params["model"] = model;
    return params;
}

// From the connection to the device's loss; returns early on a failure,
// leaving the ending to the caller.
void startWorkersAndUnplug(const Command& call, const RecordingWebview& page, SimulatedDevice& device)
{
    ASSERT_TRUE(pumpUntil([] { return vlm::remote::connectedDevice() != nullptr; }, std::chrono::seconds(120)));
    fillWithOlderAmps(*vlm::remote::connectedDevice());
    Json::Value name(Json::objectValue);
    name["name"] = "before the unplug";
    ASSERT_EQ(call("BackupAllPresets", name), true);
    const Json::Value backups = call("GetAllBackupPresets", Json::Value());
    ASSERT_EQ(backups.size(), 1u);
    Json::Value restore(Json::objectValue);
    restore["id"] = backups[0]["id"];

    ASSERT_EQ(call("RestoreBackupPresets", restore), true);
    for (int model = 0; model < 3; ++model)
    {
        Json::Value save = slot(1, model);
        save["name"] = "saved " + std::to_string(model);
        save["iconData"] = "";
        EXPECT_EQ(call("SavePreset", save), true);
        Json::Value copy = slot(2, model);
        copy["category"] = "custom";
        EXPECT_EQ(call("SaveHwPresetToSw", copy), true);
    }
    // Unplugged once the restore is under way; slots keep loading on the
    // message thread until detection has dropped the device.
    ASSERT_FALSE(page.waitForScripts("Remote.RestorePresetsProgress", 1, std::chrono::seconds(120)).empty());
    device.Unplug();
    int round = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            const int at = round++;
            call("LoadPreset", slot(at % 5, at / 5 % 5));
            return vlm::remote::connectedDevice() == nullptr;
        },
        std::chrono::seconds(120)));
    EXPECT_EQ(call("LoadPreset", slot(0, 0)), false);
    EXPECT_EQ(call("RestoreBackupPresets", restore), false);
    // Every worker still ends with its one notice: each save with its
    // outcome, the restore with -1 (100 had it finished first).
    const std::chrono::seconds patience(120);
    EXPECT_EQ(page.waitForScripts("Remote.SavePresetResult", 3, patience).size(), 3u);
    EXPECT_EQ(page.waitForScripts("Remote.SaveHwPresetToSwResult", 3, patience).size(), 3u);
    const std::string progress = R"(Native.onNativeNotify("Remote.RestorePresetsProgress",)";
    EXPECT_TRUE(pumpUntil(
        [&] {
            const auto scripts = page.allScripts();
            return std::any_of(scripts.begin(), scripts.end(), [&](const std::string& script) {
                return script == progress + "-1)" || script == progress + "100)";
            });
        },
        patience));
}

TEST(RemoteWorkersConcurrency, PresetAndBackupWorkersRaceAnUnplug)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    auto editor = editorOnRecordingPage(processor);
    ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
    const Command call = [&editor](const std::string& command, const Json::Value& params) {
        Json::Value result;
        editor->executeNativeCommand("Remote." + command, params, result);
        return result;
    };

    LoopbackPortSystem ports;
    DetectionSetup setup;
    setup.ports = &ports;
    setup.audio = std::make_shared<SilentAudio>();
    setup.connect = ConnectSettings::Application();
    setup.connect.timings = SimulatedDeviceLink::ShortTimings();
    setup.connect.decodeHelper = PRESET_DECODE_HELPER_PATH;
    VlmDeviceManager::StartDetect(std::move(setup));
    {
        SimulatedDevice device(ports.MakeWire(), ConnectRig::Accepted(SimulatedDeviceConfig::Head()));
        startWorkersAndUnplug(call, *static_cast<const RecordingWebview*>(editor->webview()), device);
        // The editor's end joins what is left of the workers.
        editor.reset();
    }
    VlmDeviceManager::StopDetect();
    VlmUsbMidiDeviceFinder::Clear();
}
} // namespace remote_workers_concurrency_test
