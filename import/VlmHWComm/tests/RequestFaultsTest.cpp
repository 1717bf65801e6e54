/*
 * Runs one table of requests through the same set of faults and checks both the returned success
 * and the result code. Each row knows how to make a fresh session, which action and opcode its
 * fault is registered under, and what a short or wrongly labelled reply should lead to. The first
 * test performs every row undisturbed and then once per fault on a shared simulated device; the
 * second performs every row with no device at all. Adding a row covers a request in both tests.
 */
#include "BlockRequests.h"
#include "CustomMidiRequests.h"
#include "DspArrayRequests.h"
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "RequestRig.h"
#include "SettingsRequests.h"

// Every request that awaits a reply, through the simulated device's faults:
// silence 1, another action 2, another opcode 3, a reply too long for the
// areas 7, and a payload short of its last byte 7 where the reply's length is
// checked.
namespace
{
using Make = std::function<std::unique_ptr<VlmChannelSession>()>;

// The lambda copies the arguments, so a row can be called again and again and still build an equal
// session each time. Within these tests a row is called seven times: once undisturbed, once for
// each of the five faults and once without a device.
template <typename Request, typename... Args>
Make make(Args... args)
{
    return [=] { return std::make_unique<Request>(args...); };
}

// Rows are filled in by position, so the order of the fields matters. checksOpcode comes last with
// a default, which lets most rows leave it out.
struct Row
{
    const char* name;
    Make make;
    // These must match the frame the request sends, because the fault is injected for exactly this
    // pair; with another pair the request would meet no fault and the expected code would not
    // appear.
    uint8_t action, opcode;
    int shortPayloadCode; // 0: the request still succeeds
    bool checksOpcode = true;
};

// Built on first use and kept until the program ends, so the bytes outlive every session made from
// them. At 250 bytes it is larger than one chunk of 200, so the upload row sends two chunks.
const std::vector<uint8_t>& preset()
{
    static const std::vector<uint8_t> bytes(250, 7);
    return bytes;
}

// In these rows writes use action 1, reads 2 and deletes 6, while the position and reset requests
// have actions of their own. The fifth value is the code expected when the reply loses its last
// byte: 0 where the request does not depend on that byte, the length code where it does. The two
// rows ending in false accept any opcode in the answer.
const Row kRows[] = {
    {"UploadPreset", [] { return std::make_unique<UploadPresetSession>(0, 0, preset()); }, 1, 1, 0},
    {"CurrentSlot", make<GetCurrentPresetSlotSession>(), 2, 16, kVlmResultReplyLength},
    {"SwitchSysEx", make<SwitchPresetSessionSysEx>(uint8_t{3}), 1, 56, 0},
    {"HwPosition", make<SetToHwPresetPositionSession>(), 19, 0, 0, false},
    {"FactoryReset", make<FactoryResetSession>(), 9, 0, 0, false},
    {"Checksums", make<DownloadPresetChecksumSession>(std::vector<int32_t>{1}), 2, 36, kVlmResultReplyLength},
    {"UploadCC", make<UploadCustomCCSession>(std::vector<CustomCCData>{{1, 2, 3}}), 1, 2, 0},
    {"UploadPC", make<UploadCustomPCSession>(std::vector<CustomPCData>{{1, 2, 3, 4}}), 1, 3, 0},
    {"DeleteCC", make<DeleteCustomCCSession>(std::vector<CustomCCData>{{1, 2, 3}}), 6, 2, 0},
    {"DeletePC", make<DeleteCustomPCSession>(std::vector<CustomPCData>{{1, 2, 3, 4}}), 6, 3, 0},
    {"UploadSwitches", make<UploadCustomSwitchKnobSession>(std::vector<CustomSwitchKnobData>{{}}), 1, 24, 0},
    {"DownloadSwitches", make<DownloadCustomSwitchKnobSession>(), 2, 24, kVlmResultReplyLength},
    {"DeleteSwitches", make<DeleteCustomSwitchKnobSession>(std::vector<CustomSwitchKnobData>{{}}), 6, 24, 0},
    {"GetParameter", make<GetDspParameterSession>(8, 5), 2, 4, 0},
    {"GetOnOff", make<GetDspSingleBlockOnOffSession>(8), 2, 21, 0},
    {"GetSwitch", make<GetSwitchOnOffSession>(10), 2, 22, 0},
    {"Toggles", make<UploadToggleSession>(std::vector<ToggleData>{{vlmhw::FX_CAB, 1}}), 1, 5, 0},
    {"Exchange", make<UploadExchangeSession>(8, 9), 1, 6, 0},
    {"Array", make<UploadDspArrayParameterSession>(24, 0, std::vector<float>{1.0f, 2.0f}), 1, 45, 0},
    {"IRMisc", make<SetIRMiscData>(std::string("room"), 48000.0f, 24), 1, 41, 0},
    {"GetName", make<GetDeviceNameSession>(), 2, 17, 0},
    {"SetName", make<SetDeviceNameSession>(std::string("x")), 1, 17, 0},
    {"BleName", make<UploadBleSsidSession>(std::string("x")), 1, 23, 0},
    {"BlePower", make<GetBlePowerStatusSession>(), 2, 25, 0},
    {"Serial", make<DownloadSerialNumberSession>(), 2, 35, kVlmResultReplyLength},
    {"SetSerial", make<UploadSerialNumberSession>(std::string("x")), 1, 35, 0},
    {"Protocol", make<DownloadMidiVersionSession>(), 2, 48, kVlmResultReplyLength},
    {"FrontPanel", make<GetFrontPanelVersion>(), 2, 58, kVlmResultReplyLength},
    {"Levels", make<DownloadOutputVolumeSession>(), 2, 49, 0},
    {"SetLevels", make<UploadOutputVolumeSession>(std::array<uint8_t, 6>{}), 1, 49, 0},
    {"SaveLevels", make<UploadSaveOutputVolumeSession>(uint8_t{1}), 1, 50, 0},
    {"SaveNeeded", make<DownloadSaveOutputVolumeSession>(), 2, 50, kVlmResultReplyLength},
    {"MiniLevel", make<DownloadOutputVolumeSessionForMini>(), 2, 51, kVlmResultReplyLength},
    {"SetMiniLevel", make<UploadOutputVolumeSessionForMini>(UploadOutputVolumeSessionForMini::OutputType{}, uint8_t{1}),
     1, 51, 0},
    {"Realtime", make<GetRealtimeVolumeSession>(), 2, 32, 0},
    {"Needle", make<GetTransformerNeedleDataSession>(), 2, 33, 0},
    {"Info", make<GetRealtimeInfoSession>(), 2, 40, 0},
    {"Loop", make<GetFxLoopParameterSession>(), 2, 57, kVlmResultReplyLength},
    {"SetLoop", make<SetFxLoopParameterSession>(true, 1, 0.5f), 1, 57, 0},
    {"SetThru", make<SetMidiThruModeSession>(MidiThruMode::On), 1, 59, 0},
    {"Thru", make<GetMidiThruModeSession>(), 2, 59, kVlmResultReplyLength},
    {"SetChannel", make<UploadMidiChanSession>(uint8_t{2}), 1, 80, 0},
    {"Channel", make<DownloadMidiChanSession>(), 2, 80, kVlmResultReplyLength},
    {"SetBypass", make<SetBypassStatusSession>(uint8_t{1}), 1, 81, 0},
    {"Bypass", make<GetBypassStatusSession>(), 2, 81, kVlmResultReplyLength},
    {"SetFootswitch", make<SetFootswitchStatusSession>(1, 2, 3), 1, 82, 0},
    {"Footswitches", make<GetFootswitchStatusSession>(), 2, 82, kVlmResultReplyLength},
    {"BypassDsp", make<SetBypassDspSession>(uint8_t{1}), 1, 44, 0},
    {"SetTempoMode", make<SetTempoModeSession>(TempoMode{}), 1, 96, 0},
    {"TempoMode", make<GetTempoModeSession>(), 2, 96, kVlmResultReplyLength},
    {"SetClockMode", make<SetMidiClockModeSession>(MidiClockMode{}), 1, 97, 0},
    {"ClockMode", make<GetMidiClockModeSession>(), 2, 97, kVlmResultReplyLength},
    {"SetBpm", make<SetBpmSession>(100.0f), 1, 98, 0},
    {"Bpm", make<GetBpmSession>(), 2, 98, kVlmResultReplyLength},
    {"MigrateVersion", make<GetPresetMigrateVersion>(), 2, 60, kVlmResultReplyLength},
    {"SetMigrateVersion", make<SetPresetMigrateVersion>(uint16_t{2}), 1, 61, 0},
    {"MigrateSession", make<GetPresetMigrateSessionID>(), 2, 62, kVlmResultReplyLength},
    {"SetMigrateSession", make<SetPresetMigrateSessionID>(uint32_t{3}), 1, 63, 0},
};

using RequestFaultTest = RequestTest;
} // namespace

TEST_F(RequestFaultTest, EveryRequestReportsEachFaultWithItsCode)
{
    // The short-payload case needs replies with content: give the footswitch
    // list one entry and the device-side lists one each.
    rig->device.WithState([](SimulatedDeviceState& s) {
        s.Setting(82) = {1, 0, 1, 2};
        s.customSwitches.push_back({});
        return 0;
    });
    // One device serves all rows, so settings changed by one request are still there for the next,
    // and the table's order is part of the test.
    for (const Row& row : kRows)
    {
        // The undisturbed run comes first: it shows that the request works against this device, so
        // that a failure further down can be put down to the injected fault.
        auto clean = row.make();
        EXPECT_TRUE(Run(*clean)) << row.name << " " << clean->GetResultCode();

        // Built anew for each row because two of the expected codes depend on it. HwPosition has
        // checksOpcode false, so a wrong opcode must still give success; CurrentSlot checks its
        // length, so a short payload must give the reply length code.
        const struct
        {
            SimulatedFault fault;
            int code;
        } faults[] = {
            {SimulatedFault::Silence, kVlmResultNoReply},
            {SimulatedFault::WrongAction, kVlmResultWrongAction},
            {SimulatedFault::WrongOpcode, row.checksOpcode ? kVlmResultWrongOpcode : kVlmResultOk},
            {SimulatedFault::OversizeReply, kVlmResultReplyLength},
            {SimulatedFault::ShortPayload, row.shortPayloadCode},
        };
        for (const auto& f : faults)
        {
            // Clearing first keeps a fault from an earlier pass from adding to the one injected
            // next.
            rig->device.ClearFaults();
            rig->device.InjectFault(row.action, row.opcode, {f.fault});
            // A new session for each fault, so that a result code left by an earlier run cannot be
            // mistaken for this one's.
            auto request = row.make();
            // Only silence runs out the wait; any other fault's answer must come.
            if (f.fault == SimulatedFault::Silence)
                request->SetTimeout(kSilentWait);
            // The returned bool and the code must agree: true only with the success code. These
            // checks do not stop the loop, so one run reports every failing row and fault by name
            // and number.
            EXPECT_EQ(Run(*request), f.code == kVlmResultOk) << row.name << " fault " << static_cast<int>(f.fault);
            EXPECT_EQ(request->GetResultCode(), f.code) << row.name << " fault " << static_cast<int>(f.fault);
        }
        // The loop above clears only before it injects, so the last fault, the short payload, has
        // to be removed here or it could spoil the next row's undisturbed run.
        rig->device.ClearFaults();
    }
}

// Needs no simulated device, since Perform gets a null link. Each request must notice that itself,
// return false and set the no-device code, whatever arguments it was made with.
TEST(RequestWithoutDevice, NoDeviceGivesEight)
{
    for (const Row& row : kRows)
    {
        auto request = row.make();
        EXPECT_FALSE(request->Perform(nullptr));
        EXPECT_EQ(request->GetResultCode(), kVlmResultNoDevice) << row.name;
    }
}
