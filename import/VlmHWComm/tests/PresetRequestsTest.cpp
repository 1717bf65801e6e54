/*
 * Performs the preset requests against a simulated device and compares the frames it heard, and
 * the values handed back, with bytes worked out by hand. The fixture sets up a new head for each
 * test; Run performs a request, Heard gives the payloads for one action and opcode, and HeardAll
 * gives every message. Received frames pile up within a test, so a test clears them before it
 * counts again. Chunk parsing and the false checksum count are tested without that rig, on plain
 * bytes and on a scripted device.
 */
#include "BinaryPresetHelper.h"
#include "PresetOpData.h"
#include "PresetSlotRequests.h"
#include "PresetTransferRequests.h"
#include "RequestRig.h"

#include <numeric>

using Bytes = std::vector<uint8_t>;

namespace
{
// Neighbouring bytes differ, so a shifted or swapped chunk shows up. Values wrap after 255:
// counting(450, 9) has 0 at index 247.
Bytes counting(size_t size, uint8_t start = 0)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

using PresetRequestTest = RequestTest;
} // namespace

TEST_F(PresetRequestTest, UploadSendsChunksOfTwoHundredAndReadsOneAcknowledgement)
{
    const Bytes preset = counting(250, 3);
    const uint8_t sum = vlmhw::BinaryPresetHelper().ComputeBinChecksum(preset);
    UploadPresetSession upload(2, 3, preset);
    ASSERT_TRUE(Run(upload)) << upload.GetResultCode();

    const auto chunks = Heard(1, 1);
    ASSERT_EQ(chunks.size(), 2u);
    // 250 bytes split into 200 and 50. The first payload is chunk count 2, index 0, model 2, type
    // 3, length 200, then data; the second leaves out model and type and ends with the checksum of
    // the whole preset.
    EXPECT_EQ(chunks[0], concat({2, 0, 2, 3, 200}, Bytes(preset.begin(), preset.begin() + 200)));
    EXPECT_EQ(chunks[1], concat(concat({2, 1, 50}, Bytes(preset.begin() + 200, preset.end())), {sum}));
    // A slot's index is model + type * 5, here 2 + 3 * 5 = 17.
    EXPECT_EQ(rig->device.WithState([](SimulatedDeviceState& s) { return s.presets[2 + 3 * 5]; }), preset);

    // One chunk carries model, type, data and checksum together.
    rig->device.ClearReceived();
    // Exactly one full chunk: no empty second chunk may follow it.
    const Bytes small = counting(200);
    UploadPresetSession single(1, 0, small);
    ASSERT_TRUE(Run(single));
    const auto one = Heard(1, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0],
              concat(concat({1, 0, 1, 0, 200}, small), {vlmhw::BinaryPresetHelper().ComputeBinChecksum(small)}));
}

TEST_F(PresetRequestTest, UploadOfNothingStillWaitsForTheAcknowledgement)
{
    const Bytes empty;
    UploadPresetSession upload(0, 0, empty);
    // No chunk is sent, so no acknowledgement can come and the wait runs out; the short timeout
    // keeps the test quick.
    upload.SetTimeout(kSilentWait);
    EXPECT_FALSE(Run(upload));
    EXPECT_EQ(upload.GetResultCode(), kVlmResultNoReply);
    EXPECT_TRUE(Heard(1, 1).empty());
}

TEST_F(PresetRequestTest, DownloadKeepsThePresetOnlyWhenWhole)
{
    const Bytes stored = counting(450, 9);
    rig->device.WithState([&](SimulatedDeviceState& s) { return s.presets[4 + 2 * 5] = stored; });
    DownloadPresetSession download(4, 2);
    ASSERT_TRUE(Run(download)) << download.GetResultCode();
    EXPECT_EQ(download.GetPreset(), stored);
    EXPECT_EQ(Heard(2, 1), (std::vector<Bytes>{{4, 2}}));

    // Each fault spoils the reply in one way and has its own result code. GetPreset must stay
    // empty in every case, so a caller cannot take part of a preset for a whole one.
    const struct
    {
        SimulatedFault fault;
        int code;
    } cases[] = {
        {SimulatedFault::WrongChunkModel, kVlmResultPresetMismatch},
        {SimulatedFault::WrongChunkOrder, kVlmResultChunkOrder},
        {SimulatedFault::WrongChunkChecksum, kVlmResultPresetChecksum},
        {SimulatedFault::ShortPayload, kVlmResultReplyLength}, // the last chunk loses its checksum
        {SimulatedFault::OversizeReply, kVlmResultReplyLength},
        {SimulatedFault::WrongAction, kVlmResultWrongAction},
        {SimulatedFault::WrongOpcode, kVlmResultWrongOpcode},
        {SimulatedFault::Silence, kVlmResultNoReply},
    };
    for (const auto& c : cases)
    {
        rig->device.ClearFaults();
        rig->device.InjectFault(2, 1, {c.fault});
        DownloadPresetSession spoilt(4, 2);
        spoilt.SetTimeout(kSilentWait);
        EXPECT_FALSE(Run(spoilt));
        EXPECT_EQ(spoilt.GetResultCode(), c.code) << static_cast<int>(c.fault);
        EXPECT_TRUE(spoilt.GetPreset().empty());
    }
}

TEST(PresetOpData, ChunksAreReadOnlyAsFarAsTheirBytes)
{
    PresetOpData chunk;
    // The opening chunk has five leading bytes: count, index, model, type, length. The index byte
    // counts from 0 but is stored from 1.
    const Bytes first{2, 0, 7, 8, 3, 10, 11, 12};
    ASSERT_TRUE(chunk.FromOpData(first.data(), static_cast<int>(first.size())));
    EXPECT_EQ(chunk.total, 2);
    EXPECT_EQ(chunk.index, 1); // one-based
    EXPECT_EQ(chunk.model, 7);
    EXPECT_EQ(chunk.type, 8);
    EXPECT_EQ(chunk.length, 3);

    // A later chunk has only count, index and length before its data. Being the last of two, it
    // also ends with a checksum byte. The same object is reused to show that model survives from
    // the first chunk.
    const Bytes last{2, 1, 2, 20, 21, 0x99};
    ASSERT_TRUE(chunk.FromOpData(last.data(), static_cast<int>(last.size())));
    EXPECT_EQ(chunk.index, 2);
    EXPECT_EQ(chunk.model, 7) << "fields a chunk does not carry keep their values";
    EXPECT_EQ(chunk.checksum, 0x99);

    // The cuts are: nothing at all, the count alone, a header without its length, a length of 200
    // with two bytes behind it, and a single chunk, which is also the last, without its checksum.
    for (const Bytes& cut :
         {Bytes{}, Bytes{2}, Bytes{2, 0, 7, 8}, Bytes{2, 0, 7, 8, 200, 1, 2}, Bytes{1, 0, 7, 8, 1, 5}})
        EXPECT_FALSE(chunk.FromOpData(cut.data(), static_cast<int>(cut.size()))) << cut.size();
}

TEST_F(PresetRequestTest, HeadSwitchIsAProgramChangeWithinItsDataRange)
{
    // The program number is type * 5 + model: 25 * 5 + 0 = 125 fits, while 25 * 5 + 3 = 128 passes
    // the MIDI limit of 127. The last case gives 51 * 5 + 1 = 256, which would become 0 in a byte,
    // so the range must be checked before narrowing.
    const struct
    {
        uint8_t model, type;
        bool sent;
        uint8_t program;
    } cases[] = {{0, 25, true, 125}, {4, 4, true, 24}, {3, 25, false, 0}, {1, 51, false, 0}};
    for (const auto& c : cases)
    {
        rig->device.ClearReceived();
        SwitchPresetSession change(c.model, c.type);
        EXPECT_EQ(Run(change), c.sent);
        const auto heard = HeardAll();
        if (c.sent)
        {
            ASSERT_EQ(heard.size(), 1u);
            // 0xC0 is a MIDI program change on the first channel, a plain two-byte message, hence
            // the comparison of raw bytes instead of a payload.
            EXPECT_EQ(heard[0].raw, (Bytes{0xC0, c.program}));
        }
        else
        {
            EXPECT_EQ(change.GetResultCode(), kVlmResultOutOfRange);
            EXPECT_TRUE(heard.empty());
        }
    }
    SwitchPresetSession orphan(0, 0);
    EXPECT_FALSE(orphan.Perform(nullptr));
    EXPECT_EQ(orphan.GetResultCode(), kVlmResultNoDevice);
}

TEST_F(PresetRequestTest, MiniSwitchAndSlotQuery)
{
    // Replaces the head made by SetUp with a mini device. The slot query below reads the state
    // that this switch leaves, so their order matters.
    rig = std::make_unique<SimulatedDeviceLink>(SimulatedDeviceConfig::Mini());
    SwitchPresetSessionSysEx to(9);
    ASSERT_TRUE(Run(to)) << to.GetResultCode();
    EXPECT_EQ(Heard(1, 56), (std::vector<Bytes>{{9}}));

    GetCurrentPresetSlotSession slot;
    ASSERT_TRUE(Run(slot));
    EXPECT_EQ(slot.GetType(), 0);
    EXPECT_EQ(slot.GetModel(), 9);

    rig->device.ClearReceived();
    // 128 is one more than a seven-bit data byte can hold; the request fails without sending
    // anything.
    SwitchPresetSessionSysEx tooFar(128);
    EXPECT_FALSE(Run(tooFar));
    EXPECT_EQ(tooFar.GetResultCode(), kVlmResultOutOfRange);
    EXPECT_TRUE(HeardAll().empty());
}

TEST_F(PresetRequestTest, ResetPositionChecksumsAndFlash)
{
    SetToHwPresetPositionSession position;
    EXPECT_TRUE(Run(position));
    EXPECT_EQ(Heard(19, 0).size(), 1u);

    // Any opcode with the right action counts.
    rig->device.InjectFault(9, 0, {SimulatedFault::WrongOpcode});
    FactoryResetSession reset;
    EXPECT_TRUE(Run(reset)) << reset.GetResultCode();

    DownloadPresetChecksumSession sums({3, 7});
    ASSERT_TRUE(Run(sums));
    // The count and each slot number travel as 32-bit little-endian values: 2, then 3, then 7.
    EXPECT_EQ(Heard(2, 36), (std::vector<Bytes>{{2, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0}}));
    ASSERT_EQ(sums.GetResult().size(), 2u);
    EXPECT_EQ(Unpacked(sums.GetResult()[1].first), 7u);
    const Bytes slot7 = SimulatedDeviceState::DefaultPreset(7);
    EXPECT_EQ(Unpacked(sums.GetResult()[1].second), vlmhw::BinaryPresetHelper().ComputeBinChecksum(slot7));

    const Bytes data = counting(759);
    WriteFlashSession flash(data.data(), static_cast<uint32_t>(data.size()), 0x100);
    ASSERT_TRUE(Run(flash)) << flash.GetResultCode();
    const auto frames = Heard(1, 34);
    ASSERT_EQ(frames.size(), 1u);
    // Eight leading bytes, 759 data bytes and one more byte make 768. The leading bytes are the
    // address 0x100 and the length 759, which is 0x2F7, both little-endian.
    EXPECT_EQ(frames[0].size(), 768u);
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + 8), (Bytes{0, 1, 0, 0, 0xF7, 2, 0, 0}));

    rig->device.ClearReceived();
    // One byte more than the block just accepted, and refused before any frame goes out.
    const Bytes tooLong(760);
    WriteFlashSession refused(tooLong.data(), 760, 0);
    EXPECT_FALSE(Run(refused));
    EXPECT_EQ(refused.GetResultCode(), kVlmResultOutOfRange);
    EXPECT_TRUE(HeardAll().empty());
}

TEST(PresetChecksumReply, ACountBeyondTheEntriesFailsWithSeven)
{
    ScriptedDevice device([](uint8_t sid, const Bytes&) {
        Bytes reply{3, 0, 0, 0}; // three entries announced, one carried
        reply.resize(4 + 10, 0x11);
        return std::vector<Bytes>{Frame(sid, 3, 36, reply)};
    });
    // Three entries of ten bytes would need 4 + 30 = 34 bytes, but the reply has 14. The count
    // must be checked against the length, and even the entry that did arrive is not kept.
    DownloadPresetChecksumSession sums({1, 2, 3});
    EXPECT_FALSE(device.Perform(&sums));
    EXPECT_EQ(sums.GetResultCode(), kVlmResultReplyLength);
    EXPECT_TRUE(sums.GetResult().empty());
}
