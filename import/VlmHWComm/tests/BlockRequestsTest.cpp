/*
 * Runs block requests against a simulated device and compares the payloads it heard, byte by byte,
 * with the expected ones. Heard takes the action, 1 for the uploads here and 2 for the reads, and
 * the opcode. Reads are also checked by their result, and some tests look directly into the
 * simulated device's state. ClearReceived separates the cases within one test.
 */
#include "BlockRequests.h"
#include "DspArrayRequests.h"
#include "RequestRig.h"

using Bytes = std::vector<uint8_t>;

namespace
{
using BlockRequestTest = RequestTest;
}

TEST_F(BlockRequestTest, ParameterAndOnOffSetsAreSentWithoutWaiting)
{
    UploadDspParameterSession set(8, 5, 0.5f);
    EXPECT_TRUE(Run(set));
    UploadDspSingleBlockOnOffSession on(25, 0);
    EXPECT_TRUE(Run(on));
    // The two sets may return before the device has handled them, so the test waits before it
    // reads what was heard.
    WaitUntilHeard();
    // Block 8 and parameter 5 as 32-bit little-endian numbers, then 0.5f, whose bits are
    // 0x3F000000, low byte first.
    EXPECT_EQ(Heard(1, 4), (std::vector<Bytes>{{8, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x3F}}));
    EXPECT_EQ(Heard(1, 21), (std::vector<Bytes>{{25, 0, 0, 0, 0}}));

    GetDspParameterSession get(8, 5);
    ASSERT_TRUE(Run(get));
    EXPECT_EQ(Heard(2, 4), (std::vector<Bytes>{{8, 0, 0, 0, 5, 0, 0, 0}}));
    EXPECT_EQ(get.GetResult(), 0.5f);
    GetDspSingleBlockOnOffSession state(25);
    ASSERT_TRUE(Run(state));
    EXPECT_EQ(state.GetResult(), 0);

    rig->device.WithState([](SimulatedDeviceState& s) { return s.switches[10] = 0; });
    GetSwitchOnOffSession cabinet(10);
    ASSERT_TRUE(Run(cabinet));
    EXPECT_EQ(Heard(2, 22), (std::vector<Bytes>{{10, 0, 0, 0}}));
    EXPECT_EQ(cabinet.GetResult(), 0);
}

TEST_F(BlockRequestTest, TogglesAndExchanges)
{
    UploadToggleSession toggles({{vlmhw::FX_PREAMP, 1}, {vlmhw::FX_NOISEGATE, 0}});
    ASSERT_TRUE(Run(toggles)) << toggles.GetResultCode();
    // The count 2 in four bytes, then one pair of block and state per toggle, in the order given.
    EXPECT_EQ(Heard(1, 5), (std::vector<Bytes>{{2, 0, 0, 0, 0, 1, 0x19, 0}}));

    UploadExchangeSession exchange(8, 9);
    ASSERT_TRUE(Run(exchange));
    EXPECT_EQ(Heard(1, 6), (std::vector<Bytes>{{8, 0, 0, 0, 9, 0, 0, 0}}));
}

TEST_F(BlockRequestTest, ArraysTravelInChunksOf255)
{
    std::vector<float> taps(2048);
    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] = static_cast<float>(i) / 2048.0f;
    UploadDspArrayParameterSession upload(vlmhw::FX_IRLOADER, 0, taps);
    ASSERT_TRUE(Run(upload)) << upload.GetResultCode();

    const auto chunks = Heard(1, 45);
    // 512 floats make 2048 bytes, and 13 more bytes travel with them: 2061 = 8 * 255 + 21, hence
    // nine chunks.
    ASSERT_EQ(chunks.size(), 9u);
    size_t carried = 0;
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        // Each chunk starts with the chunk count, its own index and the number of bytes that
        // follow.
        EXPECT_EQ(chunks[i][0], 9);
        EXPECT_EQ(chunks[i][1], i);
        EXPECT_EQ(chunks[i][2], i < 8 ? 255 : 21);
        EXPECT_EQ(chunks[i].size(), 3u + chunks[i][2]);
        carried += chunks[i][2];
    }
    EXPECT_EQ(carried, 2061u);
    const auto stored = rig->device.WithState([](SimulatedDeviceState& s) { return s.arrays[{24, 0}]; });
    EXPECT_EQ(stored, std::vector<float>(taps.begin(), taps.begin() + 512)) << "only the first 512 travel";

    rig->device.ClearReceived();
    UploadDspArrayParameterSession three(25, 1, {1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(Run(three));
    const auto one = Heard(1, 45);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Bytes(one[0].begin(), one[0].begin() + 3), (Bytes{1, 0, 25}));

    rig->device.ClearReceived();
    UploadDspArrayParameterSession empty(25, 1, {});
    EXPECT_FALSE(Run(empty));
    EXPECT_EQ(empty.GetResultCode(), kVlmResultOutOfRange);
    EXPECT_TRUE(HeardAll().empty());
}

TEST_F(BlockRequestTest, ImpulseResponseDataIsCompactJson)
{
    SetIRMiscData data("My Room", 48000.0f, 24);
    ASSERT_TRUE(Run(data)) << data.GetResultCode();
    const std::string text = rig->device.WithState([](SimulatedDeviceState& s) { return s.irMiscText; });
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The blank inside the name goes too, not only the blanks between JSON tokens.
    EXPECT_NE(text.find("\"wavFileName\":\"MyRoom\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"wavBitDepth\":24"), std::string::npos) << text;
    EXPECT_NE(text.find("\"wavSampleRate\":48000"), std::string::npos) << text;
    const auto frames = Heard(1, 41);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 4 + text.size());
    // The first byte can equal the whole length only while the text stays below 256 bytes.
    EXPECT_EQ(frames[0][0], text.size());

    rig->device.ClearReceived();
    SetIRMiscData twenty(std::string(20, 'a'), 44100.0f, 16);
    EXPECT_TRUE(Run(twenty));
    rig->device.ClearReceived();
    // Twenty characters is the longest name accepted; one more is refused without a message.
    SetIRMiscData tooLong(std::string(21, 'a'), 44100.0f, 16);
    EXPECT_FALSE(Run(tooLong));
    EXPECT_EQ(tooLong.GetResultCode(), kVlmResultOutOfRange);
    EXPECT_TRUE(HeardAll().empty());
}
