/*
 * Runs four user threads against a simulated device while detection connects it and then sees it
 * unplugged, so that a thread checker can watch the members they share. The main thread starts
 * detection, waits for Connected, lets the users make some rounds, unplugs the device and waits
 * for the disconnect. Only then are the users stopped and joined, so they also run across the
 * removal. Detection is stopped last.
 */
#include "ConnectRig.h"
#include "Eventually.h"
#include "LoopbackPortSystem.h"
#include "PresetSlotRequests.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace device_concurrency_test
{
class QuietAudio : public AudioDeviceControl
{
public:
    void CloseAudioDevice() override {}
    void RestartAudioDevice() override {}
};

// Commands, events and the editor use a device while detection connects and
// drops it: every shared member is read by copy or changed under its lock.
TEST(DeviceConcurrency, RequestsAndListOperationsRaceConnectAndUnplug)
{
    // These locals are used by detection through pointers or the installed delegation, so they
    // must stay alive until StopDetect at the end.
    ScopedTempHome home;
    EventLog log;
    ScopedDelegation delegation(log);
    LoopbackPortSystem ports;
    DetectionSetup setup;
    setup.ports = &ports;
    setup.audio = std::make_shared<QuietAudio>();
    setup.connect.timings = SimulatedDeviceLink::ShortTimings();
    setup.connect.resourcesPath = (home.path() / "resources").string();
    setup.connect.documentsPath = (home.path() / "documents").string();
    setup.connect.decodeHelper = PRESET_DECODE_HELPER_PATH;
    VlmDeviceManager::StartDetect(std::move(setup));

    {
        SimulatedDevice device(ports.MakeWire(), ConnectRig::Accepted(SimulatedDeviceConfig::Head()));
        ASSERT_TRUE(delegation->WaitFor([](const std::vector<DeviceState>& states, int) {
            return std::find(states.begin(), states.end(), Connected) != states.end();
        }));

        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0}; // made with the device connected
        std::vector<std::thread> users;
        // The flag and the counter are captured by reference, which holds because the threads are
        // joined in the same block; the user number is copied since the loop changes it.
        for (int user = 0; user < 4; ++user)
            users.emplace_back([&stop, &rounds, user] {
                for (int round = 0; !stop; ++round)
                {
                    // Fetched anew each round. The shared pointer keeps the context alive for the
                    // whole round even if the unplug removes it from the manager meanwhile.
                    const auto context =
                        std::dynamic_pointer_cast<HardwareDeviceContext>(VlmDeviceManager::GetDeviceContext());
                    // No device now: the round is not counted, but the loop goes on until stop is
                    // set.
                    if (context == nullptr)
                        continue;
                    // Adding the user number makes the threads start at different operations: in
                    // round 0 users 0 to 3 take cases 0 to 3, and in round 1 user 3 takes the
                    // default branch.
                    switch ((user + round) % 5)
                    {
                    case 0: context->Perform(GetCurrentPresetSlotSession()); break;
                    case 1: context->RotatePreset(round % 5, 0, 4); break;
                    case 2: context->ExchangePreset(0, 1, round % 5, 4 - round % 5); break;
                    case 3:
                        // The list has 25 entries, so round % 25 walks over all of them and stays
                        // in range.
                        context->UpdatePresetEntry(static_cast<size_t>(round % 25),
                                                   [round](Json::Value& entry) { entry["round"] = round; });
                        context->SetOutputVolume(static_cast<float>(round));
                        break;
                    default:
                        EXPECT_EQ(context->GetPresetList().size(), 25u);
                        context->UpdateCustomSwitchKnob(CustomSwitchKnobData{round % 3, 1, 2, 3});
                        context->GetCustomSwitchKnobList();
                        break;
                    }
                    ++rounds;
                }
            });
        // The unplug comes while the users are at it, not before they started.
        EXPECT_TRUE(vlmhw_test::eventually([&] { return rounds.load() >= 40; }));
        device.Unplug();
        EXPECT_TRUE(
            delegation->WaitFor([](const std::vector<DeviceState>&, int disconnects) { return disconnects == 1; }));
        // Set only after the disconnect was seen, so that the users keep calling while the context
        // is being dropped.
        stop = true;
        for (std::thread& user : users)
            user.join();
    }
    VlmDeviceManager::StopDetect();
    VlmUsbMidiDeviceFinder::Clear();
}
} // namespace device_concurrency_test
