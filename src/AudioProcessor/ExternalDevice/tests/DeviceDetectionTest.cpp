/*
 * Exercises detection from a port change to a connected or dropped device, with simulated devices
 * on loopback ports. The fixture starts detection in its constructor and stops it in its
 * destructor; in between, creating or unplugging a device triggers the runs. These happen on other
 * threads, so a test first waits for a recorded state or polls a condition, and then checks the
 * context, the connection and the audio calls. The last test manages detection itself, to show
 * that the flag keeps runs from starting.
 */
#include "ConnectRig.h"
#include "CustomMidiRequests.h"
#include "LoopbackPortSystem.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace device_detection_test
{
// Counts what the manager does to the application's audio device.
class CountingAudio : public AudioDeviceControl
{
public:
    void CloseAudioDevice() override { ++closed; }
    void RestartAudioDevice() override { ++restarted; }
    // Atomic, because detection threads count while the test thread polls.
    std::atomic<int> closed{0};
    std::atomic<int> restarted{0};
};

// Polls until the condition holds; the long limit only keeps a broken run
// from hanging, it measures nothing.
template <typename Condition>
bool eventually(Condition condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DeviceDetection : public ::testing::Test
{
protected:
    DeviceDetection()
    {
        DetectionSetup setup;
        setup.ports = &ports;
        setup.audio = audio;
        setup.connect.timings = SimulatedDeviceLink::ShortTimings();
        setup.connect.resourcesPath = (home.path() / "resources").string();
        setup.connect.documentsPath = (home.path() / "documents").string();
        setup.connect.decodeHelper = PRESET_DECODE_HELPER_PATH;
        // Called in the constructor's body, when ports, delegation and audio already exist: a
        // report may start a run at once.
        VlmDeviceManager::StartDetect(std::move(setup));
    }
    ~DeviceDetection() override
    {
        // Joins the threads while the members they use are still alive. Clear then empties the
        // finder's static list, so the next test does not see these devices.
        VlmDeviceManager::StopDetect();
        VlmUsbMidiDeviceFinder::Clear();
    }

    ScopedTempHome home;
    EventLog log;
    ScopedDelegation delegation{log};
    LoopbackPortSystem ports;
    std::shared_ptr<CountingAudio> audio = std::make_shared<CountingAudio>();
};

TEST_F(DeviceDetection, PluggingConnectsAndUnpluggingDrops)
{
    SimulatedDevice device(ports.MakeWire(), ConnectRig::Accepted(SimulatedDeviceConfig::Head()));
    ASSERT_TRUE(delegation->WaitFor([](const std::vector<DeviceState>& states, int) {
        return std::find(states.begin(), states.end(), Connected) != states.end();
    }));
    // Polled separately, because Connected is announced during Init and SyncDevice closes the
    // audio device after Init has returned.
    ASSERT_TRUE(eventually([this] { return audio->closed == 1; }));
    const std::shared_ptr<DeviceContext> held = VlmDeviceManager::GetDeviceContext();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(VlmDeviceManager::IsDeviceConnecting(held));
    EXPECT_EQ(held->GetPresetList().size(), 25u);
    // Type 1, index 2 on a grid of five per type: 1 * 5 + 2 = 7.
    EXPECT_EQ(held->ToSlotIndex(1, 2), 7);

    // A second device changes nothing: it is merely found.
    SimulatedDeviceConfig second = ConnectRig::Accepted(SimulatedDeviceConfig::Mini());
    second.portName = "T3 Simulated Mini";
    SimulatedDevice other(ports.MakeWire(), second);
    // Waits until the probe has found both devices; checked earlier, the unchanged context would
    // prove nothing.
    ASSERT_TRUE(eventually([] { return VlmUsbMidiDeviceFinder::GetDescriptors().size() == 2; }));
    EXPECT_EQ(VlmDeviceManager::GetDeviceContext(), held);

    device.Unplug();
    ASSERT_TRUE(delegation->WaitFor([](const std::vector<DeviceState>&, int disconnects) { return disconnects == 1; }));
    // SetupDevice drops the connection last, so once it is empty the context has been cleared and
    // the audio device restarted, and both can be checked without polling.
    ASSERT_TRUE(eventually([] { return VlmDeviceManager::GetConnection() == nullptr; }));
    EXPECT_EQ(VlmDeviceManager::GetDeviceContext(), nullptr);
    EXPECT_EQ(audio->restarted, 1);
    EXPECT_EQ(held->GetDeviceState(), Connected) << "a disappearance changes no state";

    // The held context outlasts its device: requests now fail, and the slot that was 7 above
    // becomes 0, while the current and preview slots read -1.
    auto* hardware = static_cast<HardwareDeviceContext*>(held.get());
    EXPECT_FALSE(hardware->Perform(DownloadCustomizeCCSession()));
    EXPECT_EQ(hardware->ToSlotIndex(1, 2), 0);
    EXPECT_EQ(hardware->GetCurrentPresetSlot(), std::make_pair(-1, -1));
    EXPECT_EQ(hardware->GetPreviewSlotIndex(), -1);
    EXPECT_EQ(delegation->Disconnects(), 1);
}

TEST_F(DeviceDetection, AFailedConnectLeavesTheAudioDeviceOpen)
{
    SimulatedDeviceConfig config = SimulatedDeviceConfig::Head(); // protocol 1.0.0.2: firmware too old
    SimulatedDevice device(ports.MakeWire(), config);
    ASSERT_TRUE(delegation->WaitFor([](const std::vector<DeviceState>& states, int) {
        return std::find(states.begin(), states.end(), FirmwareExpired) != states.end();
    }));
    // SyncDevice returns on a failed Init before it reaches CloseAudioDevice.
    EXPECT_EQ(audio->closed, 0);
    EXPECT_FALSE(VlmDeviceManager::IsDeviceConnecting(VlmDeviceManager::GetDeviceContext()));
}

TEST(DeviceDetectionOff, WhileDisabledNoRunStarts)
{
    LoopbackPortSystem ports;
    DetectionSetup setup;
    setup.ports = &ports;
    setup.connect.timings = SimulatedDeviceLink::ShortTimings();
    VlmDeviceManager::StartDetect(std::move(setup));
    // Set after StartDetect, so the listener is registered and the flag alone has to hold back the
    // runs, for the plugged device as well as the direct call below.
    VlmDeviceManager::disable_flag = true;
    {
        SimulatedDevice device(ports.MakeWire(), ConnectRig::Accepted(SimulatedDeviceConfig::Head()));
        VlmDeviceManager::StartSetupDevice();
    }
    // Cleared after the device has gone out of scope, so its removal falls into the disabled time
    // too; the flag is static and would otherwise reach later tests.
    VlmDeviceManager::disable_flag = false;
    VlmDeviceManager::StopDetect(); // joins whatever had started
    EXPECT_EQ(VlmDeviceManager::GetConnection(), nullptr);
    EXPECT_TRUE(VlmUsbMidiDeviceFinder::GetDescriptors().empty()) << "no probe ran";
}
} // namespace device_detection_test
