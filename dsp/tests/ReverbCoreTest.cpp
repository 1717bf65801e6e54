// The delay pedal's reverb stage: defaults, the room types and the room knob,
// the early reflections of an impulse, in place against out of place, block
// lengths, the dry path at level 0 and channel counts it does not serve.
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "MivoDelay/ReverbCore.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace reverb_core_test
{
using dsptest::RateScope;
using P = ReverbCore::Parameter;

struct Stereo
{
    std::vector<float> left, right;
};

Stereo noise(int n, unsigned seed)
{
    return {testsupport::uniformNoise(n, 0.5f, seed), testsupport::uniformNoise(n, 0.5f, seed + 100)};
}

// Runs `in` through the core in blocks of the given lengths (cycled), out of place.
Stereo runBlocks(ReverbCore& core, const Stereo& in, int channels, const std::vector<int>& lengths)
{
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    Stereo copy = in;
    size_t at = 0;
    for (size_t k = 0; at < in.left.size(); ++k)
    {
        const int n = std::min(lengths[k % lengths.size()], static_cast<int>(in.left.size() - at));
        float* ins[2] = {copy.left.data() + at, copy.right.data() + at};
        float* outs[2] = {out.left.data() + at, out.right.data() + at};
        core.process(ins, outs, n, channels);
        at += static_cast<size_t>(n);
    }
    return out;
}

TEST(ReverbCore, Defaults)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    const float defaults[] = {0.5f, 0.5f, 0.5f, 0.6f};
    for (int i = 0; i < P::Count; ++i)
        EXPECT_FLOAT_EQ(core.getParameter(i), defaults[i]) << i;
    EXPECT_FLOAT_EQ(core.toneCutoff(), 4250.0f);
    EXPECT_EQ(core.roomTypeInForce(), 6);
    EXPECT_FLOAT_EQ(core.roomSize(), 0.8f);
    EXPECT_EQ(core.currentLevel(), 0.0f) << "the level fades in from 0";
}

TEST(ReverbCore, RoomTypesAndTheRoomKnob)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    core.setParameter(P::Room, 0.0f);
    EXPECT_FLOAT_EQ(core.roomSize(), 0.75f);
    core.setParameter(P::Room, 1.0f);
    EXPECT_FLOAT_EQ(core.roomSize(), 0.85f);

    core.setParameter(P::RoomType, 0.7f);
    EXPECT_EQ(core.roomTypeInForce(), 7);
    EXPECT_FLOAT_EQ(core.roomSize(), 0.8f) << "the new range at the same knob";
    core.setParameter(P::RoomType, 0.5f);
    EXPECT_EQ(core.roomTypeInForce(), 7) << "type 5 loads nothing";
    EXPECT_FLOAT_EQ(core.getParameter(P::RoomType), 0.5f);

    struct Case
    {
        float knob;
        int type;
        float sizeAtRoom1;
    } cases[] = {{0.3f, 3, 0.96f}, {0.45f, 4, 0.96f}, {0.6f, 6, 0.85f}, {0.79f, 7, 0.8f}};
    for (const auto& c : cases)
    {
        core.setParameter(P::RoomType, c.knob);
        EXPECT_EQ(core.roomTypeInForce(), c.type) << c.knob;
        EXPECT_FLOAT_EQ(core.roomSize(), c.sizeAtRoom1) << c.knob;
    }
    // Values outside 0..1 are stored as given and mapped held; unknown indices are ignored.
    core.setParameter(P::Tone, 3.0f);
    EXPECT_FLOAT_EQ(core.toneCutoff(), 8000.0f);
    EXPECT_FLOAT_EQ(core.getParameter(P::Tone), 3.0f);
    core.setParameter(4, 0.1f);
    core.setParameter(-1, 0.1f);
    EXPECT_EQ(core.getParameter(4), 0.0f);
    EXPECT_EQ(core.roomTypeInForce(), 7);
}

TEST(ReverbCore, AnImpulseReflectsAtTheTapDelays)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    core.setParameter(P::Level, 1.0f);
    core.setParameter(P::Tone, 1.0f);
    const int settle = 20000;
    runBlocks(core, {std::vector<float>(settle), std::vector<float>(settle)}, 1, {512});
    const int n = 600; // the tail's shortest comb is longer: only reflections sound here
    Stereo impulse{dsptest::impulse(n), std::vector<float>(n)};
    const auto out = runBlocks(core, impulse, 1, {n});
    std::vector<float> wet(out.left);
    wet[0] -= 1.0f;
    for (int i = 0; i < 43; ++i)
        ASSERT_EQ(wet[static_cast<size_t>(i)], 0.0f) << "nothing before the first reflection: " << i;
    // Each reflection starts with a rise of about 0.04 in the filtered wet
    // signal (tap gain 0.44 x reflection gain 0.9 x the filters' first
    // coefficients); a recirculated one (0.3 x a second tap gain) rises a
    // seventh as much, and between reflections the signal moves by less than 0.002.
    std::vector<int> jumps;
    for (int i = 1; i < n; ++i)
        if (wet[static_cast<size_t>(i)] - wet[static_cast<size_t>(i - 1)] > 0.025f)
            if (jumps.empty() || i > jumps.back() + 1)
                jumps.push_back(i);
    EXPECT_EQ(jumps, (std::vector<int>{43, 104, 142, 149, 471, 517}));
}

TEST(ReverbCore, InPlaceEqualsOutOfPlaceAtAnyBlockLength)
{
    for (int channels : {1, 2})
    {
        RateScope rate(48000.0f);
        ReverbCore apart, inPlace, oneBlock;
        const auto in = noise(12000, 7);
        const std::vector<int> lengths = {512, 17, 1024, 333, 64};
        const auto expected = runBlocks(apart, in, channels, lengths);

        Stereo buffers = in;
        size_t at = 0;
        for (size_t k = 0; at < in.left.size(); ++k)
        {
            const int n = std::min(lengths[k % lengths.size()], static_cast<int>(in.left.size() - at));
            float* io[2] = {buffers.left.data() + at, buffers.right.data() + at};
            inPlace.process(io, io, n, channels);
            at += static_cast<size_t>(n);
        }
        EXPECT_EQ(buffers.left, expected.left) << channels;
        if (channels == 2)
            EXPECT_EQ(buffers.right, expected.right);
        else
            EXPECT_EQ(buffers.right, in.right) << "one channel writes channel 0 only";

        const auto whole = runBlocks(oneBlock, in, channels, {12000});
        // Sample by sample the same work: block lengths change no sample.
        EXPECT_EQ(whole.left, expected.left) << channels;
    }
}

TEST(ReverbCore, LevelZeroLeavesTheDryInputOnceSettled)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    core.setParameter(P::Level, 0.0f);
    const auto in = noise(88200, 3);
    const auto out = runBlocks(core, in, 2, {256});
    // The level glides to 0 within a few thousand samples; the tone and DC
    // filters' memories of the last wet samples decay in the second after.
    for (size_t i = 66150; i < in.left.size(); ++i)
    {
        ASSERT_NEAR(out.left[i], in.left[i], 1e-6f) << i;
        ASSERT_NEAR(out.right[i], in.right[i], 1e-6f) << i;
    }
}

TEST(ReverbCore, OtherChannelCountsLeaveTheBuffers)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    auto a = testsupport::uniformNoise(256, 0.5f, 1);
    auto b = testsupport::uniformNoise(256, 0.5f, 2);
    auto c = testsupport::uniformNoise(256, 0.5f, 3);
    const auto before = a;
    std::vector<float> outs[3] = {std::vector<float>(256, 9.0f), std::vector<float>(256, 9.0f),
                                  std::vector<float>(256, 9.0f)};
    float* ins[3] = {a.data(), b.data(), c.data()};
    float* outPtrs[3] = {outs[0].data(), outs[1].data(), outs[2].data()};
    core.process(ins, outPtrs, 256, 3);
    core.process(ins, ins, 256, 0);
    EXPECT_EQ(a, before);
    EXPECT_EQ(outs[0], std::vector<float>(256, 9.0f));
}

TEST(ReverbCore, ResetReflectionsClearsOnlyTheReflections)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    core.setParameter(P::Level, 1.0f);
    runBlocks(core, noise(8192, 4), 2, {512});
    const float level = core.currentLevel();
    core.resetReflections();
    EXPECT_EQ(core.currentLevel(), level);
    // The tail rings on after a reset: silence in still gives sound out.
    const auto out = runBlocks(core, {std::vector<float>(4096), std::vector<float>(4096)}, 2, {512});
    float tail = 0.0f;
    for (float v : out.left)
        tail = std::max(tail, std::fabs(v));
    EXPECT_GT(tail, 1e-3f);
}
TEST(ReverbCore, ResetRecoversFromNonFiniteInput)
{
    RateScope rate(44100.0f);
    ReverbCore core;
    Stereo bad{std::vector<float>(64, std::numeric_limits<float>::quiet_NaN()), std::vector<float>(64, 0.0f)};
    runBlocks(core, bad, 2, {64});
    core.reset();
    const auto out = runBlocks(core, noise(4096, 6), 2, {512});
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(out.left[i])) << i;
        ASSERT_TRUE(std::isfinite(out.right[i])) << i;
    }
}
} // namespace reverb_core_test
