/*
 * Checks the settings requests against a simulated device: the bytes a set sends, the arguments
 * refused before sending, how a get reads its reply, and which reply shapes fail. Run performs a
 * request on the fixture's rig, and Heard gives the payloads the device received for an action and
 * opcode. For the gets, the tests first store raw reply bytes in the device under their opcode
 * through WithState, then read them back with the typed request. The last test needs no device and
 * checks version text and comparison.
 */
#include "DeviceVersion.h"
#include "RequestRig.h"
#include "SettingsRequests.h"
#include "SimulatedWire.h"

#include <json/reader.h>

using Bytes = std::vector<uint8_t>;

namespace
{
using SettingsRequestTest = RequestTest;

// Uses the simulator's own float writer, so that expected payloads and stored replies have the
// byte form the simulated device works with.
Bytes floatBytes(float value)
{
    Bytes bytes;
    simwire::putFloat(bytes, value);
    return bytes;
}
} // namespace

TEST_F(SettingsRequestTest, SetsSendTheirPayloads)
{
    const struct
    {
        std::function<std::unique_ptr<VlmChannelSession>()> make;
        uint8_t opcode;
        // Numbers go out low byte first: 258 is 0x0102 and becomes 2, 1, 0, 0. The SSID and the
        // serial number carry a 32-bit length before their text, while the device name ends in a 0
        // instead. The footswitch arguments 1, 2, 3 go out as 1, 3, 2, so the constructor's order
        // is not the order on the wire.
        Bytes payload;
    } cases[] = {
        {[] { return std::make_unique<SetDeviceNameSession>("Amp"); }, 17, {'A', 'm', 'p', 0}},
        {[] { return std::make_unique<UploadBleSsidSession>("KV47amp"); },
         23,
         {7, 0, 0, 0, 'K', 'V', '4', '7', 'a', 'm', 'p'}},
        {[] { return std::make_unique<UploadSerialNumberSession>("AB"); }, 35, {2, 0, 0, 0, 'A', 'B'}},
        {[] {
             // The payload puts the count 6 before the levels.
             return std::make_unique<UploadOutputVolumeSession>(std::array<uint8_t, 6>{10, 20, 30, 40, 50, 60});
         },
         49,
         {6, 0x0A, 0x14, 0x1E, 0x28, 0x32, 0x3C}},
        {[] { return std::make_unique<UploadSaveOutputVolumeSession>(1); }, 50, {1}},
        {[] {
             // The output type is cast from 2 so that the first payload byte can be seen in the
             // table.
             return std::make_unique<UploadOutputVolumeSessionForMini>(
                 static_cast<UploadOutputVolumeSessionForMini::OutputType>(2), 77);
         },
         51,
         {2, 77}},
        {[] { return std::make_unique<SetFxLoopParameterSession>(true, 0x1234, 1.0f); },
         57,
         {1, 0, 0x34, 0x12, 0, 0, 0x80, 0x3F}},
        {[] { return std::make_unique<SetMidiThruModeSession>(MidiThruMode::On); }, 59, {1}},
        {[] { return std::make_unique<UploadMidiChanSession>(3); }, 80, {3}},
        {[] { return std::make_unique<SetBypassStatusSession>(1); }, 81, {1}},
        {[] { return std::make_unique<SetFootswitchStatusSession>(1, 2, 3); }, 82, {1, 3, 2}},
        {[] { return std::make_unique<SetBypassDspSession>(1); }, 44, {1}},
        {[] { return std::make_unique<SetTempoModeSession>(static_cast<TempoMode>(2)); }, 96, {2}},
        {[] { return std::make_unique<SetMidiClockModeSession>(static_cast<MidiClockMode>(1)); }, 97, {1}},
        {[] { return std::make_unique<SetBpmSession>(120.0f); }, 98, floatBytes(120.0f)},
        {[] { return std::make_unique<SetPresetMigrateVersion>(2); }, 61, {2, 0}},
        {[] { return std::make_unique<SetPresetMigrateSessionID>(258); }, 63, {2, 1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        auto request = c.make();
        EXPECT_TRUE(Run(*request)) << int(c.opcode) << " " << request->GetResultCode();
        // The whole list is compared, so a frame sent twice would fail as well as a wrong payload.
        EXPECT_EQ(Heard(1, c.opcode), (std::vector<Bytes>{c.payload})) << int(c.opcode);
    }

    UploadBlePowerToggleSession toggle;
    EXPECT_TRUE(Run(toggle));
    // Waits for the frame to arrive before looking, as the end of the run is not taken as proof of
    // that here.
    WaitUntilHeard();
    // The inner braces make one received frame with an empty payload, not an empty list.
    EXPECT_EQ(Heard(1, 25), (std::vector<Bytes>{{}}));
}

TEST_F(SettingsRequestTest, OutOfRangeArgumentsAreRefusedUnsent)
{
    // 256 does not fit a byte and 65536 does not fit sixteen bits; the two bypass requests are
    // given 2, where 1 is accepted in the table of sets. The refusal shows when the request is
    // run, with its own result code.
    const std::function<std::unique_ptr<VlmChannelSession>()> makers[] = {
        [] { return std::make_unique<SetFootswitchStatusSession>(1, 256, 3); },
        [] { return std::make_unique<SetFootswitchStatusSession>(-1, 2, 3); },
        [] { return std::make_unique<SetBypassStatusSession>(2); },
        [] { return std::make_unique<SetBypassDspSession>(2); },
        [] { return std::make_unique<SetFxLoopParameterSession>(true, 65536, 0.0f); },
        [] { return std::make_unique<SetDeviceNameSession>(std::string(800, 'n')); },
    };
    for (const auto& make : makers)
    {
        auto request = make();
        EXPECT_FALSE(Run(*request));
        EXPECT_EQ(request->GetResultCode(), kVlmResultOutOfRange);
    }
    EXPECT_TRUE(HeardAll().empty());
}

TEST_F(SettingsRequestTest, GetsReadTheirReplies)
{
    rig->device.WithState([](SimulatedDeviceState& s) {
        // The name ends at its 0, so the x behind it must not show in the result.
        s.Setting(17) = {'M', 'I', 'V', 0, 'x'};
        s.Setting(49) = {6, 1, 2, 3, 4, 5, 6};
        s.Setting(51) = {3, 90};
        s.Setting(57) = {1, 0, 0x34, 0x12, 0, 0, 0x80, 0x3F};
        s.Setting(59) = {1};
        // Low byte first: 2 + 1 * 256 = 258, the same number as the four bytes under 62.
        s.Setting(60) = {2, 1};
        s.Setting(62) = {2, 1, 0, 0};
        // A count of 2, then two records of three bytes, {0, 1, 2} and {1, 3, 4}, holding
        // footswitch, type and model in that order.
        s.Setting(82) = {2, 0, 1, 2, 1, 3, 4};
        s.Setting(98) = floatBytes(97.5f);
        return 0;
    });

    GetDeviceNameSession name;
    ASSERT_TRUE(Run(name));
    EXPECT_EQ(name.GetResult(), "MIV");
    // The serial number, both versions and the realtime values are not set above, so what the
    // device holds from the start is expected for them.
    DownloadSerialNumberSession serial;
    ASSERT_TRUE(Run(serial));
    EXPECT_EQ(serial.GetResult(), "KV47SIM00001");
    DownloadMidiVersionSession protocol;
    ASSERT_TRUE(Run(protocol));
    EXPECT_EQ(protocol.GetResult(), (std::array<uint8_t, 4>{1, 0, 0, 2}));
    GetFrontPanelVersion panel;
    ASSERT_TRUE(Run(panel));
    EXPECT_EQ(panel.GetResult(), (std::array<uint8_t, 3>{1, 0, 0}));
    DownloadOutputVolumeSession levels;
    ASSERT_TRUE(Run(levels));
    EXPECT_EQ(levels.GetResult(), (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    DownloadOutputVolumeSessionForMini mini;
    ASSERT_TRUE(Run(mini));
    EXPECT_EQ(static_cast<int>(mini.GetOutputType()), 3);
    EXPECT_EQ(mini.GetVolumes(), 90);
    GetFxLoopParameterSession loop;
    ASSERT_TRUE(Run(loop));
    EXPECT_TRUE(loop.GetResult().loopEnabled);
    EXPECT_EQ(loop.GetResult().loopSetting, 0x1234);
    EXPECT_EQ(loop.GetResult().loopValue, 1.0f);
    GetMidiThruModeSession thru;
    ASSERT_TRUE(Run(thru));
    EXPECT_EQ(thru.GetResult(), 1);
    GetPresetMigrateVersion version;
    ASSERT_TRUE(Run(version));
    EXPECT_EQ(version.GetResult(), 258);
    GetPresetMigrateSessionID session;
    ASSERT_TRUE(Run(session));
    EXPECT_EQ(session.GetResult(), 258u);
    GetBpmSession bpm;
    ASSERT_TRUE(Run(bpm));
    // 97.5 has an exact binary form, as have the other floats compared in this test, so plain
    // equality holds.
    EXPECT_EQ(bpm.GetResult(), 97.5f);
    GetRealtimeInfoSession info;
    ASSERT_TRUE(Run(info));
    EXPECT_EQ(info.GetInputVolume(), 0.25f);
    EXPECT_EQ(info.GetTransformerValue(), 0.75f);

    GetFootswitchStatusSession footswitches;
    ASSERT_TRUE(Run(footswitches));
    Json::Value parsed;
    // The result is JSON text. The asserts on parsing and size stop the test before the second
    // record is looked up in something shorter.
    ASSERT_TRUE(Json::Reader().parse(footswitches.GetResult(), parsed));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1]["footswitch"].asInt(), 1);
    EXPECT_EQ(parsed[1]["type"].asInt(), 3);
    EXPECT_EQ(parsed[1]["model"].asInt(), 4);
}

TEST_F(SettingsRequestTest, RepliesOfTheWrongShapeFailWithSeven)
{
    const struct
    {
        uint8_t opcode;
        // What is wrong with them: 49 counts five levels instead of six; 82 announces two records
        // but brings two bytes, or lacks even the count; 35 claims 200 characters and brings ten,
        // or is too short for its length field. The others miss a fixed size: 3 bytes for 4 (48),
        // 4 for 3 (58), 3 for 8 (57) and 2 for 1 (59).
        Bytes reply;
        std::function<std::unique_ptr<VlmChannelSession>()> make;
    } cases[] = {
        {49, {5, 1, 2, 3, 4, 5}, [] { return std::make_unique<DownloadOutputVolumeSession>(); }},
        {82, {2, 0, 1}, [] { return std::make_unique<GetFootswitchStatusSession>(); }},
        {82, {}, [] { return std::make_unique<GetFootswitchStatusSession>(); }},
        {35,
         {200, 0, 0, 0, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         [] { return std::make_unique<DownloadSerialNumberSession>(); }},
        {35, {1, 0}, [] { return std::make_unique<DownloadSerialNumberSession>(); }},
        {48, {1, 0, 0}, [] { return std::make_unique<DownloadMidiVersionSession>(); }},
        {58, {1, 0, 0, 0}, [] { return std::make_unique<GetFrontPanelVersion>(); }},
        {57, {1, 0, 0}, [] { return std::make_unique<GetFxLoopParameterSession>(); }},
        {59, {1, 1}, [] { return std::make_unique<GetMidiThruModeSession>(); }},
    };
    for (const auto& c : cases)
    {
        // Stored anew in each pass, because 82 and 35 occur twice with different replies.
        rig->device.WithState([&](SimulatedDeviceState& s) { return s.Setting(c.opcode) = c.reply; });
        auto request = c.make();
        EXPECT_FALSE(Run(*request)) << int(c.opcode);
        EXPECT_EQ(request->GetResultCode(), kVlmResultReplyLength) << int(c.opcode);
    }

    // A longer name is cut to its area.
    rig->device.WithState([](SimulatedDeviceState& s) { return s.Setting(17) = Bytes(20, 'n'); });
    GetDeviceNameSession name;
    ASSERT_TRUE(Run(name));
    // Twenty letters without a closing 0 give sixteen, so the name may fill its area completely.
    EXPECT_EQ(name.GetResult(), std::string(16, 'n'));
}

TEST(DeviceVersion, TextAndComparison)
{
    const uint8_t a[] = {1, 0, 0, 2}, b[] = {1, 0, 0, 1}, c[] = {0, 0xFF, 0, 0}, d[] = {1, 0, 0, 0},
                  e[] = {0x0A, 0, 0xFF, 1};
    // The last argument is the number of bytes compared. a and b differ in their fourth byte
    // alone, so 4 finds a newer and 2 finds them equal.
    EXPECT_EQ(DeviceSession::CompareVersion(a, b, 4), 1);
    EXPECT_EQ(DeviceSession::CompareVersion(a, b, 2), 0);
    // The first differing byte decides: 0 is below 1, whatever the 0xFF behind it says.
    EXPECT_EQ(DeviceSession::CompareVersion(c, d, 4), -1);
    EXPECT_EQ(DeviceSession::CompareVersion(a, b, 0), 0);
    // A count above the four bytes there are gives the same answer as 4, since the fourth byte
    // decides.
    EXPECT_EQ(DeviceSession::CompareVersion(a, b, 9), 1);
    EXPECT_EQ(GetStrVersion(e), "10.0.255.1");
    const auto head = DeviceSession::T3H::Version();
    EXPECT_EQ(GetStrVersion(head.data()), "1.0.0.2");
}
