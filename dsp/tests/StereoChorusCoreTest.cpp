#include "Core/BlockChunk.h"
#include "ORBA/Modulation/stereoChorusCore.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stereo_chorus_core_test
{
// One block through the core: `channels` inputs copied into outputs of their own.
struct Block
{
    Block(int channels, int samples)
        : in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(samples), 0.0f)), out(in)
    {
    }

    void run(stereoChorusCore& core)
    {
        float* ins[2] = {in[0].data(), in.back().data()};
        float* outs[2] = {out[0].data(), out.back().data()};
        core.process(ins, outs, static_cast<int>(in[0].size()), static_cast<int>(in.size()));
    }

    std::vector<std::vector<float>> in, out;
};

// A core whose voices stand still (depth 0) and whose output is the wet sum alone.
void fixedVoices(stereoChorusCore& core)
{
    for (int c = 0; c < 2; ++c)
        core.setDepth(c, 0.0f);
    core.setMix(1.0f);
}

TEST(StereoChorusCore, FixedVoicesReadTheirFractionalDelaysLinearly)
{
    stereoChorusCore core;
    fixedVoices(core);
    // Delay knob 0.5: base 10.5 ms, voices at 12.5 and 14.5 ms = 551.25 and 639.45 samples.
    EXPECT_FLOAT_EQ(core.voiceDelay(0, 0), 551.25f);
    EXPECT_FLOAT_EQ(core.voiceDelay(0, 1), 639.45f);
    Block b(1, 700);
    b.in[0][0] = 1.0f;
    b.run(core);
    // The read position is a float near 10000 when it wraps: its fraction is
    // good to about 0.001 there, and exact when it does not wrap.
    constexpr float kWrappedTol = 1e-3f;
    EXPECT_NEAR(b.out[0][551], 0.75f, kWrappedTol);
    EXPECT_NEAR(b.out[0][552], 0.25f, 1e-6f);
    EXPECT_NEAR(b.out[0][639], 0.55f, kWrappedTol);
    EXPECT_NEAR(b.out[0][640], 0.45f, 1e-4f);
    for (int i : {0, 1, 550, 553, 638, 641, 699})
        EXPECT_EQ(b.out[0][static_cast<size_t>(i)], 0.0f) << i;
}

TEST(StereoChorusCore, RateAndDepthGlideFromTheirStartOnANewCoreOnly)
{
    stereoChorusCore core;
    EXPECT_EQ(core.smoothedRate(0), 0.08f);
    EXPECT_EQ(core.smoothedDepth(0), 0.0f);
    EXPECT_FLOAT_EQ(core.depthTarget(0), 44.1f);
    Block b(1, 100);
    b.run(core);
    // 0.08 + 3.92 (1 - 0.99^100).
    EXPECT_NEAR(core.smoothedRate(0), 0.08 + 3.92 * (1.0 - std::pow(0.99, 100)), 1e-4);
    EXPECT_NEAR(core.smoothedRate(0), 2.565f, 1e-3f);
    // Channel 1 does not advance in a one-channel block.
    EXPECT_EQ(core.smoothedRate(1), 0.08f);

    const float rateBefore = core.smoothedRate(0);
    const float depthBefore = core.smoothedDepth(0);
    core.reset();
    core.setSampleRate(48000.0f);
    EXPECT_EQ(core.smoothedRate(0), rateBefore);
    EXPECT_EQ(core.smoothedDepth(0), depthBefore);
    // Depth knob 0.5 of 2 ms at the new rate.
    EXPECT_FLOAT_EQ(core.depthTarget(0), 48.0f);
    EXPECT_FLOAT_EQ(core.voiceDelay(0, 0), 600.0f);
}

TEST(StereoChorusCore, OutOfRangeSettingsChangeNothing)
{
    stereoChorusCore core;
    core.setNoVoice(0, 3);
    core.setDepth(0, 0.25f);
    core.setDelay(1, 0.0f);
    core.setWidth(0.0f);
    core.setMix(0.3f);
    core.setPan(0, 0.2f);
    core.setLFOType(1, stereoChorusCore::FallingRamp);

    core.setNoVoice(0, 0);
    core.setNoVoice(0, 5);
    core.setDepth(0, 1.5f);
    core.setDepth(0, -0.1f);
    core.setDepth(0, NAN);
    core.setDelay(1, 1.01f);
    core.setWidth(2.0f);
    core.setMix(-1.0f);
    core.setPan(0, 1.5f);
    core.setLFOType(1, static_cast<stereoChorusCore::LFOType>(4));
    core.setLFOType(1, static_cast<stereoChorusCore::LFOType>(-1));

    EXPECT_EQ(core.voiceCount(0), 3);
    EXPECT_FLOAT_EQ(core.depthTarget(0), 0.25f * 88.2f);
    EXPECT_FLOAT_EQ(core.voiceDelay(1, 0), 0.003f * 44100.0f);
    EXPECT_EQ(core.sideGain(), 1.0f);
    EXPECT_EQ(core.midGain(), 1.0f);
    EXPECT_EQ(core.mixShare(), 0.3f);
    EXPECT_EQ(core.pan(0), 0.2f);
    EXPECT_EQ(core.lfoType(1), stereoChorusCore::FallingRamp);
}

TEST(StereoChorusCore, OneChannelBlendsVoicesAndDryWithoutWidthOrPan)
{
    stereoChorusCore mono;
    fixedVoices(mono);
    stereoChorusCore blended;
    fixedVoices(blended);
    blended.setMix(0.3f);
    const auto x = testsupport::noise(2048, 5);
    Block wet(1, 2048), out(1, 2048);
    wet.in[0] = x;
    out.in[0] = x;
    wet.run(mono);
    out.run(blended);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(out.out[0][i], 0.3f * wet.out[0][i] + 0.7f * x[i]) << i;
}

TEST(StereoChorusCore, NoWidthAndHardPansGiveEachChannelItsOwnVoices)
{
    // Each channel's voice sum, from a one-channel core with that channel's settings.
    auto voicesOf = [](float delayKnob, float hz, const std::vector<float>& x) {
        stereoChorusCore core;
        core.setDelay(0, delayKnob);
        core.setRate(0, hz);
        core.setMix(1.0f);
        Block b(1, static_cast<int>(x.size()));
        b.in[0] = x;
        b.run(core);
        return b.out[0];
    };
    stereoChorusCore core;
    core.setDelay(0, 0.2f);
    core.setDelay(1, 0.9f);
    core.setRate(0, 3.0f);
    core.setRate(1, 0.7f);
    core.setWidth(0.0f);
    core.setPan(0, 0.0f);
    core.setPan(1, 1.0f);
    core.setMix(1.0f);
    Block b(2, 4096);
    b.in[0] = testsupport::noise(4096, 1);
    b.in[1] = testsupport::noise(4096, 2);
    b.run(core);
    const auto left = voicesOf(0.2f, 3.0f, b.in[0]);
    const auto right = voicesOf(0.9f, 0.7f, b.in[1]);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // The mid/side sum and difference round once each: a few ulps of the voice sums.
        ASSERT_NEAR(b.out[0][i], left[i], 1e-6f) << i;
        ASSERT_NEAR(b.out[1][i], right[i], 1e-6f) << i;
    }
}

TEST(StereoChorusCore, WidthRaisesTheSideAndPansCrossTheChannels)
{
    stereoChorusCore core;
    fixedVoices(core);
    core.setWidth(0.5f);
    EXPECT_NEAR(core.sideGain(), 1.9952623f, 1e-6f);
    EXPECT_NEAR(core.midGain(), 0.5011872f, 1e-6f);
    core.setPan(0, 1.0f);
    core.setPan(1, 0.0f);
    // An impulse in channel 0 only: wet0 = v, wet1 = 0 at the voice's sample.
    Block b(2, 600);
    b.in[0][0] = 1.0f;
    b.run(core);
    const float v = 0.75f;
    const float m = 0.5011872f * v * 0.5f;
    const float s = 1.9952623f * v * 0.5f;
    // Pan 1 for channel 0 sends its part of L to output 1; output 0 gets the right part of channel 1 (pan 0).
    EXPECT_NEAR(b.out[0][551], m - s, 1e-5f);
    EXPECT_NEAR(b.out[1][551], m + s, 1e-5f);
}

TEST(StereoChorusCore, InPlaceEqualsSeparateArraysAndFurtherChannelsStayUntouched)
{
    stereoChorusCore separate, inPlace;
    const auto x0 = testsupport::noise(1500, 7);
    const auto x1 = testsupport::noise(1500, 8);
    Block b(2, 1500);
    b.in = {x0, x1};
    b.run(separate);
    std::vector<float> c0 = x0, c1 = x1, c2(1500, 0.5f);
    float* chans[3] = {c0.data(), c1.data(), c2.data()};
    inPlace.process(chans, chans, 1500, 3);
    EXPECT_EQ(c0, b.out[0]);
    EXPECT_EQ(c1, b.out[1]);
    EXPECT_TRUE(std::all_of(c2.begin(), c2.end(), [](float v) { return v == 0.5f; }));
}

TEST(StereoChorusCore, BlockLengthChangesKeepLinesAndLfo)
{
    stereoChorusCore whole, pieces;
    const auto x = testsupport::noise(3000, 3);
    Block b(1, 3000);
    b.in[0] = x;
    b.run(whole);
    std::vector<float> y;
    for (int at = 0, n = 1; at < 3000; at += n, n = std::min(3000 - at, n * 3 + 1))
    {
        Block piece(1, n);
        std::copy(x.begin() + at, x.begin() + at + n, piece.in[0].begin());
        piece.run(pieces);
        y.insert(y.end(), piece.out[0].begin(), piece.out[0].end());
    }
    EXPECT_EQ(y, b.out[0]);
}

struct ShapeCase
{
    stereoChorusCore::LFOType type;
    float low, high;
};

TEST(StereoChorusCore, EveryLfoShapeSwingsTheVoicesWithinTheDepth)
{
    // 10 Hz over a full second: every shape's extremes are reached.
    for (const ShapeCase& c :
         {ShapeCase{stereoChorusCore::Cosine, -1.0f, 1.0f}, ShapeCase{stereoChorusCore::Triangle, -1.0f, 1.0f},
          ShapeCase{stereoChorusCore::RisingRamp, -1.0f, 1.0f}, ShapeCase{stereoChorusCore::FallingRamp, -1.0f, 1.0f}})
    {
        stereoChorusCore core;
        core.setLFOType(0, c.type);
        core.setRate(0, 10.0f);
        core.setNoVoice(0, 1);
        core.setMix(1.0f);
        Block b(1, 44100);
        // A ramp in: the voice's output tells the delay it reads.
        for (size_t i = 0; i < b.in[0].size(); ++i)
            b.in[0][i] = static_cast<float>(i);
        b.run(core);
        float lowest = 1e9f, highest = -1e9f;
        for (size_t i = 30000; i < b.out[0].size(); ++i)
        {
            const float delay = static_cast<float>(i) - b.out[0][i];
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        // Depth 0.5: 44.1 samples either side of 551.25; the ramp's float steps cost a little.
        EXPECT_NEAR(lowest, 551.25f + 44.1f * c.low, 0.1f) << c.type;
        EXPECT_NEAR(highest, 551.25f + 44.1f * c.high, 0.1f) << c.type;
    }
}

TEST(StereoChorusCore, AStoppedLfoOfAnyShapeKeepsTheOutputFinite)
{
    for (auto type : {stereoChorusCore::Cosine, stereoChorusCore::Triangle, stereoChorusCore::RisingRamp,
                      stereoChorusCore::FallingRamp})
    {
        stereoChorusCore core;
        core.setLFOType(0, type);
        core.setRate(0, 0.0f);
        Block b(1, 20000);
        b.in[0] = testsupport::noise(20000, 9);
        b.run(core);
        EXPECT_TRUE(std::all_of(b.out[0].begin(), b.out[0].end(), [](float v) { return std::isfinite(v); })) << type;
    }
}

TEST(StereoChorusCore, ReadsStayInsideTheLineAtTheHighestRate)
{
    stereoChorusCore core;
    core.setSampleRate(96000.0f);
    for (int c = 0; c < 2; ++c)
    {
        core.setDelay(c, 1.0f);
        core.setDepth(c, 1.0f);
        core.setNoVoice(c, 4);
        core.setRate(c, 20.0f);
    }
    Block b(2, kMaxChunkSamples);
    b.in[0] = testsupport::noise(kMaxChunkSamples, 4);
    b.in[1] = b.in[0];
    for (int k = 0; k < 100; ++k)
        b.run(core);
    EXPECT_TRUE(core.stateIsFinite());
    // The longest voice: 39 ms + 2 ms at 96 kHz, inside the 10000-sample line.
    EXPECT_LT(core.voiceDelay(0, 3) + 0.002f * 96000.0f, static_cast<float>(stereoChorusCore::kLineLength));
}
} // namespace stereo_chorus_core_test
