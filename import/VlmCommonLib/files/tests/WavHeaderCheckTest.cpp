/*
 * Runs one set of crafted waves through the header check by two routes: straight from memory with
 * checkWavBytes, and as files on disk with openCheckedWavReader. hostileHeaders pairs bytes with a
 * word the refusal has to carry, and validWaves pairs bytes with the format and frame count the
 * check has to report. Both tables are built afresh at each call, and a case's label goes into its
 * failure messages, since the loops would otherwise not tell which wave failed.
 */
#include "Files/CheckedWavReader.h"
#include "Files/WavHeaderCheck.h"
#include "ScopedTempHome.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

namespace wav_header_check_test
{
using namespace vlm::files;
using namespace wavebytes;

// The reason is matched as a substring, so rewording an error in the header check can fail a case
// here although the wave is still refused.
struct Hostile
{
    const char* what;
    std::string bytes;
    const char* reasonHas; // a word the error must carry
};

// The length has to be no more than the size of the bytes: resize would otherwise append zero
// bytes instead of cutting.
std::string cut(std::string bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

std::vector<Hostile> hostileHeaders()
{
    // A mono 16-bit format and 100 frames that belong together, so that what a case adds, swaps or
    // resizes around them is what gets refused.
    const Chunk fmt = format();
    const Chunk data = data16(100);
    // A third value in a chunk is the size its header claims, whatever the body holds: the data
    // chunk of 200 bytes claims 1 GiB. The cut chunk header keeps 12 + 24 + 4 = 40 bytes, the RIFF
    // header, the format chunk and half of the next 8-byte header; its RIFF size is 32, which is
    // 40 less the first 8 bytes, so the sizes agree and only the chunk header is short. In the
    // frame case, stereo 16-bit needs 4 bytes and the data holds 2.
    return {
        {"8193 channels, samples claimed past the end", tooManyChannels(), "channels"},
        {"8193 channels, one real frame", wave({format(8193, 48000, 8), {"data", std::string(8193, '\x80')}}),
         "channels"},
        {"no channel", wave({format(0), data}), "channels"},
        {"cue chunk of 4.2 M points past the end", millionsOfCuePoints(), "past the end"},
        {"cue chunk claiming 4.2 M points it does not hold",
         wave({fmt, {"cue ", le32(4200000) + std::string(24, '\0')}, data}), "cue points"},
        {"metadata chunk larger than any real one",
         wave({fmt, {"iXML", std::string(kMaxWavMetadataChunkBytes + 2, ' ')}, data}), "larger"},
        {"label entry past its list", wave({fmt, {"LIST", "adtl" + std::string("labl") + le32(1000) + le32(1)}, data}),
         "past the end of its list"},
        {"text label shorter than its fields",
         wave({fmt, {"LIST", "adtl" + std::string("ltxt") + le32(4) + le32(1)}, data}), "too short"},
        {"data chunk past the end", wave({fmt, {"data", std::string(200, '\0'), 1u << 30}}), "past the end"},
        {"format chunk past the end", wave({{"fmt ", fmt.body, 1u << 31}, data}), "past the end"},
        {"odd chunk size past the end", wave({fmt, data, {"junk", "ab", 3u}}), "past the end"},
        {"RIFF size past the end", wave({fmt, data}, 1u << 20), "RIFF size"},
        {"zero-length data", wave({fmt, {"data", ""}}), "no samples"},
        {"data shorter than a frame", wave({format(2), {"data", "ab"}}), "no samples"},
        {"no data chunk", wave({fmt}), "no data"},
        {"data before format", wave({data, fmt}), "before the format"},
        {"two data chunks", wave({fmt, data, data}), "more than one data"},
        {"no format chunk", wave({data}), "before the format"},
        {"short format chunk", wave({{"fmt ", fmt.body.substr(0, 14)}, data}), "too short"},
        {"truncated in the RIFF header", std::string("RIFF\x10\0\0\0WA", 10), "too short"},
        {"truncated in a chunk header", cut(wave({fmt, data}, 4 + 24 + 4), 12 + 24 + 4), "cut by the end"},
        {"cue header cut by the RIFF end", headerCutByTheRiffEnd("cue ", 100663300, le32(4194304), 1),
         "cut by the end of the RIFF chunk"},
        {"label entry header cut by its list's end",
         wave({fmt, {"LIST", "adtl" + std::string("labl") + le32(4) + le32(1) + "abc"}, data}),
         "cut by the end of its list"},
        {"empty file", std::string(), "too short"},
        {"not a wave", "RIFF" + le32(4) + "AVI ", "RIFF/WAVE"},
        {"RF64", "RF64" + le32(0xffffffff) + "WAVE" + "ds64" + le32(28) + std::string(28, '\0'), "RF64"},
        {"compressed format", wave({format(1, 48000, 4, 2), data}), "format tag"},
        {"12-bit PCM", wave({format(1, 48000, 12), data}), "not supported"},
        {"64-bit float", wave({format(1, 48000, 64, 3), data}), "not supported"},
        {"rate 0 Hz", wave({format(1, 0), data}), "sample rate"},
        {"rate 4 GHz", wave({format(1, 4000000000u), data}), "sample rate"},
        {"extensible format too short", wave({format(1, 48000, 16, 0xFFFE), data}), "too short"},
    };
}

// EXPECT rather than ASSERT lets the loop go on, so one run reports all the cases that fail.
TEST(WavHeaderCheck, HostileHeadersAreRefusedWithTheirReason)
{
    for (const Hostile& c : hostileHeaders())
    {
        // Both are new for each case, so a reason left by one wave cannot satisfy the next.
        WavHeader header;
        WavRefusal refusal;
        EXPECT_FALSE(checkWavBytes(c.bytes.data(), c.bytes.size(), header, refusal)) << c.what;
        EXPECT_NE(refusal.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << refusal.reason;
        EXPECT_NE(refusal.fault, WavFault::None) << c.what;
    }
}

// The expected values are what the header check derives, not raw header fields alone: frames
// counts one sample of every channel, so it depends on the data size, the channels and the bits
// together.
struct Valid
{
    const char* what;
    std::string bytes;
    unsigned channels, bits, rate;
    bool floating;
    std::uint64_t frames;
};

// Odd-sized metadata with its pad byte, a label list, an honest cue chunk,
// unknown chunks and a RIFF size one over for a missing final pad byte.
std::vector<Valid> validWaves()
{
    // The count of 2 is followed by 2 x 24 = 48 bytes, the size of the points it claims, which
    // makes the chunk honest.
    const std::string cue = le32(2) + std::string(48, '\0');
    // The entry claims 7 bytes, a 4-byte number and "abc". As 7 is odd a pad byte follows that the
    // size leaves out. The std::string in the middle is needed because two literals cannot be
    // added.
    const std::string labels = "adtl" + std::string("labl") + le32(7) + le32(1) + "abc" + '\0';
    // The one-byte body ends in a pad byte, which the case below cuts off while the RIFF size
    // still counts it.
    const std::string oddTail = wave({format(), data16(10), {"note", "x"}});
    // The stereo 24-bit case has 2 x 3 = 6 bytes a frame, so 30 bytes make 5 frames. In the
    // extensible format the 22 counts the bytes that follow it: 2 + 4 + 2 + 14. The last literal
    // needs its length given, as it starts with a zero byte.
    return {
        {"mono 16-bit", validWave(3000), 1, 16, 48000, false, 3000},
        {"stereo 24-bit at 96 kHz", wave({format(2, 96000, 24), {"data", std::string(6 * 5, '\1')}}), 2, 24, 96000,
         false, 5},
        {"8 channels float", wave({format(8, 44100, 32, 3), {"data", std::string(32 * 3, '\0')}}), 8, 32, 44100, true,
         3},
        {"metadata around the samples",
         wave(
             {{"JUNK", std::string(27, '\0')}, format(), {"cue ", cue}, {"LIST", labels}, data16(64), {"odd ", "abc"}}),
         1, 16, 48000, false, 64},
        {"missing final pad byte", oddTail.substr(0, oddTail.size() - 1), 1, 16, 48000, false, 10},
        {"extensible PCM",
         wave({{"fmt ", formatBody(0xFFFE, 1, 48000, 16) + le16(22) + le16(16) + le32(4) + le16(1)
                            + std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14)},
               data16(20)}),
         1, 16, 48000, false, 20},
    };
}

TEST(WavHeaderCheck, ValidWavesDescribeTheirSamples)
{
    for (const Valid& c : validWaves())
    {
        WavHeader header;
        WavRefusal refusal;
        // ASSERT ends the test here, because the header's fields mean nothing for a wave that was
        // refused.
        ASSERT_TRUE(checkWavBytes(c.bytes.data(), c.bytes.size(), header, refusal)) << c.what << ": " << refusal.reason;
        EXPECT_EQ(header.channels, c.channels) << c.what;
        EXPECT_EQ(header.bitsPerSample, c.bits) << c.what;
        EXPECT_EQ(header.sampleRate, c.rate) << c.what;
        EXPECT_EQ(header.floatingPoint, c.floating) << c.what;
        EXPECT_EQ(header.frames, c.frames) << c.what;
    }
}

// All cases share one path, so every writeFile has to replace what the previous case left there.
TEST(WavHeaderCheck, TheReaderOpensValidFilesAndRefusesHostileOnesBeforeDecoding)
{
    ScopedTempHome home;
    const auto path = home.path() / "wave.wav";
    writeFile(path, validWave(3000));
    WavRefusal refusal;
    auto reader = openCheckedWavReader(juce::File(path.string()), refusal);
    ASSERT_NE(reader, nullptr) << refusal.reason;
    std::string error;
    // Longer than the wave's 3000 frames, so the read runs 2000 frames past its end. JUCE leaves a
    // new buffer's contents undefined, so the silence checked below is for readWavFrames to
    // provide.
    juce::AudioBuffer<float> samples(1, 5000);
    ASSERT_TRUE(readWavFrames(*reader, samples, 0, 5000, error)) << error;
    EXPECT_NE(samples.getSample(0, 1), 0.0f);
    EXPECT_EQ(samples.getSample(0, 4000), 0.0f); // past the end: silence

    for (const Hostile& c : hostileHeaders())
    {
        writeFile(path, c.bytes);
        EXPECT_EQ(openCheckedWavReader(juce::File(path.string()), refusal), nullptr) << c.what;
        EXPECT_NE(refusal.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << refusal.reason;
    }
    for (const Valid& c : validWaves())
    {
        writeFile(path, c.bytes);
        EXPECT_NE(openCheckedWavReader(juce::File(path.string()), refusal), nullptr)
            << c.what << ": " << refusal.reason;
    }
    // A file that is not there gets a fault of its own, which lets a caller tell it from a file
    // whose contents were refused.
    EXPECT_EQ(openCheckedWavReader(juce::File((home.path() / "missing.wav").string()), refusal), nullptr);
    EXPECT_EQ(refusal.fault, WavFault::Unreadable);
}
} // namespace wav_header_check_test
