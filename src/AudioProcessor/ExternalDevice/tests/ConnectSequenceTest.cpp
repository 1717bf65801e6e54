/*
 * Runs whole connect sequences against a simulated device and checks the resulting state, the
 * announced states, the preset list, the dump folder and the frames the device received. Most
 * tests build a ConnectRig, adjust its configuration, inject a fault or replace the decoding
 * helper, and then call Connect, which returns the final state. Adjustments have to come before
 * Connect, because the sequence has finished when it returns. The fixture supplies a recording
 * delegation, and one test removes it to show what depends on it.
 */
#include "CapturingLogger.h"
#include "ConnectRig.h"
#include "DeviceVersion.h"
#include "ExternalDevice/ConnectSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace connect_sequence_test
{
namespace fs = std::filesystem;
using Version = std::array<uint8_t, 4>;

constexpr uint8_t kGet = 2;
constexpr uint8_t kProtocolVersion = 48;
constexpr uint8_t kPresetDownload = 1;
constexpr uint8_t kBackToHwPosition = 19;

class ConnectSequence : public ::testing::Test
{
protected:
    // Declared before delegation, which is built from it; members are constructed in this order
    // and destroyed in reverse.
    EventLog log;
    ScopedDelegation delegation{log};
};

TEST_F(ConnectSequence, FirmwareAgainstTheShippedImage)
{
    struct Case
    {
        Version device;
        std::optional<Version> image;
        DeviceState expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, Version{1, 0, 0, 2}, FirmwareExpired},
        {{1, 1, 0, 0}, Version{1, 0, 0, 2}, AppExpired},
        {{1, 0, 0, 3}, Version{1, 0, 0, 2}, Connected},
        {{9, 9, 0, 0}, std::nullopt, Connected}, // no image shipped: not compared
    };
    for (const Case& c : cases)
    {
        SimulatedDeviceConfig config = ConnectRig::Accepted(SimulatedDeviceConfig::Head());
        config.firmwareVersion = c.device;
        ConnectRig rig(config);
        if (c.image)
            rig.ShipImage(*c.image);
        EXPECT_EQ(rig.Connect(), c.expected) << GetStrVersion(c.device.data());
        // The version has to be readable after a refusal too, not just after a successful connect.
        EXPECT_EQ(rig.context->GetFirmwareInfo().GetVersionString(), GetStrVersion(c.device.data()));
    }
}

TEST_F(ConnectSequence, ProtocolVersionAgainstTheModels)
{
    struct Case
    {
        Version device;
        DeviceState expected;
    };
    for (const Case& c : {Case{{1, 0, 0, 0}, FirmwareExpired}, Case{{3, 0, 0, 0}, AppExpired}})
    {
        SimulatedDeviceConfig config = SimulatedDeviceConfig::Mini();
        config.protocolVersion = c.device;
        ConnectRig rig(config);
        EXPECT_EQ(rig.Connect(), c.expected) << GetStrVersion(c.device.data());
    }

    // An answer that comes only long after the time-out (never, within the
    // test), however slow the machine makes the wait.
    ConnectRig slow;
    slow.settings.timings.protocolVersionTimeout = std::chrono::milliseconds(200);
    slow.link.device.InjectFault(kGet, kProtocolVersion, {SimulatedFault::Delay, std::chrono::minutes(10)});
    EXPECT_EQ(slow.Connect(), Failed);
}

TEST_F(ConnectSequence, ABootloaderIsToldBeforeAnyVersionRequest)
{
    SimulatedDeviceConfig config = ConnectRig::Accepted(SimulatedDeviceConfig::Head());
    config.startInBootloader = true;
    ConnectRig rig(config, SimulatedDeviceLink::SilentTimings()); // it answers no frame
    // Forgets what arrived while the rig was being built, so the empty list below speaks for the
    // connect sequence alone.
    rig.link.device.ClearReceived();
    EXPECT_EQ(rig.Connect(), Bootloader);
    EXPECT_TRUE(rig.link.device.Received().empty());
    EXPECT_EQ(delegation->States(), (std::vector<DeviceState>{Connecting, Bootloader}));
}

TEST_F(ConnectSequence, AConnectedHeadHoldsEverySlotWithItsIcon)
{
    ConnectRig rig;
    ASSERT_EQ(rig.Connect(), Connected);
    EXPECT_EQ(delegation->States(), (std::vector<DeviceState>{Connecting, Connected}));
    const std::vector<Json::Value> presets = rig.context->GetPresetList();
    ASSERT_EQ(presets.size(), 25u);
    for (const Json::Value& preset : presets)
    {
        EXPECT_TRUE(preset.isMember("data") && preset.isMember("meta") && preset.isMember("template"));
        // rfind with position 0 can match at the start only, so a result of 0 means the icon
        // begins with this prefix.
        EXPECT_EQ(preset["icon"].asString().rfind("data:image/png;base64,", 0), 0u);
    }
    // One dump folder, the current connection's, with the device's header.
    ASSERT_EQ(std::distance(fs::directory_iterator(rig.DumpRoot()), fs::directory_iterator()), 1);
    // Connects a second time with a new context on the same rig: the count must stay 1, so the
    // earlier connection's dump folder does not pile up beside the new one.
    ASSERT_EQ(rig.Connect(), Connected);
    ASSERT_EQ(std::distance(fs::directory_iterator(rig.DumpRoot()), fs::directory_iterator()), 1);
    const fs::path folder = fs::directory_iterator(rig.DumpRoot())->path();
    std::ifstream header(folder / "header.json");
    std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("KV47SIM00001"), std::string::npos);
    EXPECT_NE(text.find("1.2.0.0"), std::string::npos);
    EXPECT_EQ(rig.context->GetBundleFWPath(), rig.settings.resourcesPath + "/BundleFW/head/T3APWithChecksum.bin");
}

TEST_F(ConnectSequence, OneEmptyDownloadFailsTheConnection)
{
    // An answer the download cannot use: it fails at once, where a silent
    // device would make every request of the connection wait only briefly.
    ConnectRig rig;
    rig.link.device.InjectFault(kGet, kPresetDownload, {SimulatedFault::WrongAction, {}, 1});
    CapturingLogger logger;
    EXPECT_EQ(rig.Connect(), Failed);
    // The log tells this failure from others that also end in Failed: the sequence stopped because
    // the preset list came back empty, with 0 of 25 entries.
    const std::vector<std::string> lines = logger.taken();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Init VlmDeviceManager error, preset list count is: 0, 25 is expected") != std::string::npos;
    }));
}

TEST_F(ConnectSequence, ACrashingDecodeLeavesACorruptedSlotAndItsDump)
{
    ConnectRig rig;
    // The shell kills itself with a segmentation fault signal, so the helper dies without a normal
    // exit; the connection must survive that.
    rig.StandInHelper("kill -SEGV $$");
    ASSERT_EQ(rig.Connect(), Connected);
    const Json::Value slot = rig.context->GetPresetList()[14];
    EXPECT_TRUE(slot["isCorrupted"].asBool());
    EXPECT_EQ(slot["meta"]["displayName"], "default");
    const fs::path folder = fs::directory_iterator(rig.DumpRoot())->path();
    // Slot 14 is type 2, model 4 on the head's grid of five per type: 2 * 5 + 4 = 14.
    std::ifstream dump(folder / "type2_model4.json");
    Json::Value parsed;
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, dump, &parsed, &errors));
    // The dump must keep the undecoded preset at its full length, even though decoding failed.
    EXPECT_EQ(parsed["preset binary"].size(), SimulatedDeviceState::DefaultPreset(14).size());
}

TEST_F(ConnectSequence, WithoutADelegationAFailedDecodeFailsTheConnection)
{
    ConnectRig rig;
    rig.StandInHelper("exit 1");
    // Takes away the delegation the fixture installed. Its absence is what the test is about: with
    // one, the crashing helper above still ends in Connected.
    VlmDeviceManager::SetDelegation(nullptr);
    EXPECT_EQ(rig.Connect(), Failed);
}

TEST_F(ConnectSequence, OnlyAPositionOffTheGridMovesTheDevice)
{
    struct Case
    {
        SimulatedDeviceConfig config;
        int currentSlot;
        bool moved;
    };
    // Slots 11 and 16 lie on either side of the Mini's last slot, 15, and 24 is the last of the
    // head's 25. Just the one beyond its grid may cause a move.
    const Case cases[] = {
        {SimulatedDeviceConfig::Mini(), 11, false},
        {SimulatedDeviceConfig::Mini(), 16, true},
        {ConnectRig::Accepted(SimulatedDeviceConfig::Head()), 24, false},
    };
    for (const Case& c : cases)
    {
        SimulatedDeviceConfig config = c.config;
        // The Mini entries above were not passed through Accepted; without this version they could
        // be refused before the position matters.
        config.protocolVersion = {2, 0, 0, 0};
        ConnectRig rig(config);
        rig.link.device.WithState([&c](SimulatedDeviceState& state) { return state.currentSlot = c.currentSlot; });
        ASSERT_EQ(rig.Connect(), Connected);
        // Exactly one frame is expected for a move, so a repeated request would fail the test as
        // well.
        EXPECT_EQ(rig.link.device.ReceivedFrames(kBackToHwPosition, 0).size(), c.moved ? 1u : 0u) << c.currentSlot;
    }
}

TEST_F(ConnectSequence, TheGridIsTheDevicesOwn)
{
    ConnectRig head;
    ConnectRig mini(ConnectRig::Accepted(SimulatedDeviceConfig::Mini()));
    struct Case
    {
        // A reference, so both rigs have to outlive the table; they are declared before it.
        const vlmhw::DeviceModel& model;
        int type, index;
        bool off;
    };
    // The head's grid is 5 by 5: 4,4 is its last place, and 0,5 and 5,0 each step over one edge.
    // The Mini has a single type with 16 places, so 0,15 is still on the grid while 0,16 and 1,0
    // are off.
    const Case cases[] = {
        {*head.model, 4, 4, false},  {*head.model, 0, 5, true},  {*head.model, 5, 0, true}, {*mini.model, 0, 11, false},
        {*mini.model, 0, 15, false}, {*mini.model, 0, 16, true}, {*mini.model, 1, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOffPresetGrid(c.model, c.type, c.index), c.off)
            << c.model.GetDeviceModelName() << " " << c.type << "," << c.index;
}
} // namespace connect_sequence_test
