/*
 * Drives the upload, download and delete sessions for the custom CC, PC and switch knob lists and
 * compares the bytes the device heard with exact expected payloads. Fixture tests run sessions
 * through Run and read the traffic back with Heard, whose first argument is 1 for uploads, 2 for
 * downloads and 6 for deletes, and whose second picks the list: 2 for CC, 3 for PC, 24 for switch
 * knobs. Device state carries over between the steps of a test, so an upload must come before the
 * download that expects its entries. The remaining tests feed hand-made replies and lists straight
 * to the helpers or through a scripted device.
 */
#include "CustomMidiRequests.h"
#include "RequestRig.h"
#include "VlmCustomCCHelper.h"
#include "VlmCustomPCHelper.h"
#include "VlmSysExHelper.h"

using Bytes = std::vector<uint8_t>;

namespace
{
using CustomMidiRequestTest = RequestTest;

// Sets the four fields these tests use; a request by id needs only the first, so callers pass
// zeros for the rest.
CustomSwitchKnobData switchKnob(int32_t id, int32_t action, int32_t block, int32_t index)
{
    CustomSwitchKnobData entry;
    entry.custom_id = id;
    entry.action_type = action;
    entry.dsp_block_id = block;
    entry.dsp_param_index = index;
    return entry;
}
} // namespace

TEST_F(CustomMidiRequestTest, ListsTravelInTheirWireForms)
{
    // The payload is an entry count as a little-endian 32-bit number, then six bytes per entry:
    // two single bytes and the knob as another 32-bit number. Here 74 travels as 0x4A and knob 2
    // as 2, 0, 0, 0.
    UploadCustomCCSession cc({{1, 74, 2}});
    ASSERT_TRUE(Run(cc)) << cc.GetResultCode();
    EXPECT_EQ(Heard(1, 2), (std::vector<Bytes>{{1, 0, 0, 0, 1, 0x4A, 2, 0, 0, 0}}));

    // A PC entry takes ten bytes: two single bytes, then type and model as 32-bit numbers.
    UploadCustomPCSession pc({{1, 3, 2, 4}});
    ASSERT_TRUE(Run(pc));
    EXPECT_EQ(Heard(1, 3), (std::vector<Bytes>{{1, 0, 0, 0, 1, 3, 2, 0, 0, 0, 4, 0, 0, 0}}));

    // Without a filter the request holds just a count of zero, which stands for the whole list.
    DownloadCustomizeCCSession allCC;
    ASSERT_TRUE(Run(allCC));
    EXPECT_EQ(Heard(2, 2), (std::vector<Bytes>{{0, 0, 0, 0}}));
    ASSERT_EQ(allCC.GetResult().size(), 1u);
    EXPECT_EQ(Unpacked(allCC.GetResult()[0].knob), 2);

    // A filtered download sends only the first two bytes of each entry, so the zero type and model
    // stay off the wire and the model 4 stored above still comes back.
    DownloadCustomizePCSession somePC({{1, 3, 0, 0}});
    ASSERT_TRUE(Run(somePC));
    EXPECT_EQ(Heard(2, 3), (std::vector<Bytes>{{1, 0, 0, 0, 1, 3}}));
    ASSERT_EQ(somePC.GetResult().size(), 1u);
    EXPECT_EQ(Unpacked(somePC.GetResult()[0].model), 4);

    // Deletes carry only the low bytes of knob, type and model.
    DeleteCustomCCSession dropCC({{1, 74, 0x102}});
    ASSERT_TRUE(Run(dropCC));
    EXPECT_EQ(Heard(6, 2), (std::vector<Bytes>{{1, 0, 0, 0, 1, 0x4A, 2, 0, 0, 0}}));
    // 0x302 is cut to 2 and 0x404 to 4, so the wire entry equals the one uploaded earlier and the
    // stored list ends up empty.
    DeleteCustomPCSession dropPC({{1, 3, 0x302, 0x404}});
    ASSERT_TRUE(Run(dropPC));
    EXPECT_EQ(Heard(6, 3), (std::vector<Bytes>{{1, 0, 0, 0, 1, 3, 2, 0, 0, 0, 4, 0, 0, 0}}));
    rig->device.WithState([](SimulatedDeviceState& s) {
        EXPECT_TRUE(s.customCC.empty());
        EXPECT_TRUE(s.customPC.empty());
    });

    // Two entries are needed so that the filtered download and the delete below can show that they
    // touch just one of them.
    UploadCustomSwitchKnobSession switches({switchKnob(6, 1, 8, 5), switchKnob(7, 2, 0, 14)});
    ASSERT_TRUE(Run(switches));
    // The filter is matched by id alone: the payload is a count of 1 and the id 7 as a 32-bit
    // number, and the reply brings back the stored index 14 rather than the zero given here.
    DownloadCustomSwitchKnobSession one({switchKnob(7, 0, 0, 0)});
    ASSERT_TRUE(Run(one));
    EXPECT_EQ(Heard(2, 24), (std::vector<Bytes>{{1, 0, 0, 0, 7, 0, 0, 0}}));
    ASSERT_EQ(one.GetResult().size(), 1u);
    EXPECT_EQ(Unpacked(one.GetResult()[0].dsp_param_index), 14);
    DeleteCustomSwitchKnobSession drop({switchKnob(6, 1, 8, 5)});
    ASSERT_TRUE(Run(drop)) << drop.GetResultCode();
    // After id 6 is deleted, the unfiltered download must return id 7 alone.
    DownloadCustomSwitchKnobSession all;
    ASSERT_TRUE(Run(all));
    ASSERT_EQ(all.GetResult().size(), 1u);
    EXPECT_EQ(Unpacked(all.GetResult()[0].custom_id), 7);
}

// The largest lists work out at 4 + 127 * 6 = 766, 4 + 76 * 10 = 764 and 4 + 47 * 16 = 756 payload
// bytes. One more entry gives 772, 774 and 772, so each limit follows from the entry size and a
// shared payload bound between 766 and 771.
TEST_F(CustomMidiRequestTest, ListsThePayloadCannotHoldAreRefusedUnsent)
{
    const struct
    {
        // Builds a session over n value-initialized entries; only the length of the list matters
        // here.
        std::function<std::unique_ptr<VlmChannelSession>(size_t)> make;
        size_t most;
    } cases[] = {
        {[](size_t n) { return std::make_unique<UploadCustomCCSession>(std::vector<CustomCCData>(n)); }, 127},
        {[](size_t n) { return std::make_unique<DeleteCustomCCSession>(std::vector<CustomCCData>(n)); }, 127},
        {[](size_t n) { return std::make_unique<UploadCustomPCSession>(std::vector<CustomPCData>(n)); }, 76},
        {[](size_t n) { return std::make_unique<DeleteCustomPCSession>(std::vector<CustomPCData>(n)); }, 76},
        {[](size_t n) { return std::make_unique<UploadCustomSwitchKnobSession>(std::vector<CustomSwitchKnobData>(n)); },
         47},
        {[](size_t n) { return std::make_unique<DeleteCustomSwitchKnobSession>(std::vector<CustomSwitchKnobData>(n)); },
         47},
    };
    for (const auto& c : cases)
    {
        // Cleared before each run so that HeardAll counts the frames of a single session.
        rig->device.ClearReceived();
        auto fits = c.make(c.most);
        // The outcome of Run is left unchecked because these blank entries only have to pass the
        // size check; the result code and the one frame heard prove that.
        Run(*fits);
        EXPECT_NE(fits->GetResultCode(), kVlmResultOutOfRange) << c.most;
        EXPECT_EQ(HeardAll().size(), 1u);

        rig->device.ClearReceived();
        auto tooMany = c.make(c.most + 1);
        // The refusal has to come before anything is sent, which the empty HeardAll confirms.
        EXPECT_FALSE(Run(*tooMany));
        EXPECT_EQ(tooMany->GetResultCode(), kVlmResultOutOfRange) << c.most + 1;
        EXPECT_TRUE(HeardAll().empty());
    }
}

TEST(CustomListReplies, OnlyExactListsAreAccepted)
{
    // A count of 2 followed by two six-byte entries makes 16 bytes, exactly the length that the
    // count calls for.
    const Bytes two{2, 0, 0, 0, 1, 74, 2, 0, 0, 0, 1, 75, 3, 0, 0, 0};
    std::vector<CustomCCData> cc;
    ASSERT_TRUE(VlmCustomCCHelper::FromOpData(two.data(), static_cast<int>(two.size()), cc));
    ASSERT_EQ(cc.size(), 2u);
    EXPECT_EQ(Unpacked(cc[1].knob), 3);

    // The count still says 2 but there are now 17 bytes. The parser refuses the surplus and also
    // empties the output, which held two entries from the call before.
    Bytes longer = two;
    longer.push_back(0);
    EXPECT_FALSE(VlmCustomCCHelper::FromOpData(longer.data(), static_cast<int>(longer.size()), cc));
    EXPECT_TRUE(cc.empty());

    // Read as a signed 32-bit number this count is -1, which must be refused, while a count of
    // zero is a valid empty list.
    const Bytes negative{0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<CustomPCData> pc;
    EXPECT_FALSE(VlmCustomPCHelper::FromOpData(negative.data(), 4, pc));
    const Bytes none{0, 0, 0, 0};
    EXPECT_TRUE(VlmCustomPCHelper::FromOpData(none.data(), 4, pc));
    EXPECT_TRUE(pc.empty());
}

// The script answers each request with a well-formed frame around a bad list, so the failure has
// to come from the list check in the download session.
TEST(CustomListReplies, DownloadsFailOnMalformedLists)
{
    ScriptedDevice device([](uint8_t sid, const Bytes& sent) -> std::vector<Bytes> {
        const uint8_t opcode = VlmSysEx::GetOpLsb(sent.data(), static_cast<int>(sent.size()));
        if (opcode == 2) // a CC list one byte too long
            return {Frame(sid, 3, 2, {1, 0, 0, 0, 1, 74, 2, 0, 0, 0, 0})};
        // a switch list that says 3 and carries 2
        Bytes reply{3, 0, 0, 0};
        // Two 16-byte entries make 36 bytes in all, whereas a count of 3 calls for 4 + 3 * 16 =
        // 52.
        reply.resize(4 + 32, 1);
        return {Frame(sid, 3, 24, reply)};
    });
    DownloadCustomizeCCSession cc;
    EXPECT_FALSE(device.Perform(&cc));
    EXPECT_TRUE(cc.GetResult().empty());

    DownloadCustomSwitchKnobSession switches;
    EXPECT_FALSE(device.Perform(&switches));
    EXPECT_EQ(switches.GetResultCode(), kVlmResultReplyLength);
    EXPECT_TRUE(switches.GetResult().empty());
}

// Both entries share the key 1, 5, and the lookup takes the earlier one, so list order decides
// between duplicates.
TEST(CustomListLookups, FirstMatchWins)
{
    int type = -7, model = -7;
    const std::vector<CustomPCData> list{{1, 5, 2, 3}, {1, 5, 4, 4}};
    EXPECT_TRUE(VlmCustomPCHelper::TranslatePCToTypeModel(list, 1, 5, type, model));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(model, 3);
    // The marker value shows that a failed lookup leaves both outputs as the caller set them.
    type = model = -7;
    EXPECT_FALSE(VlmCustomPCHelper::TranslatePCToTypeModel(list, 2, 5, type, model));
    EXPECT_EQ(type, -7);
    EXPECT_EQ(model, -7);
}

TEST(CustomListComposers, WholeListRequestsAndNullFrames)
{
    // Composers return the number of bytes written, so the comparison covers just that part of the
    // buffer; given a null buffer they return 0.
    uint8_t frame[1024] = {};
    const int length = VlmSysExHelper::ComposeRequestAllCustomPC(5, frame);
    EXPECT_EQ(Bytes(frame, frame + length), Frame(5, 2, 3, {0, 0, 0, 0}));
    EXPECT_EQ(VlmSysExHelper::ComposeRequestAllCustomCC(5, nullptr), 0);
    EXPECT_EQ(VlmSysExHelper::ComposeSaveCustomCC(5, {{1, 2, 3}}, nullptr), 0);
}
