// The decay-then-attack peak follower and the envelope coefficient it uses.
#include "Dynamics/EnvelopeCoefficient.h"
#include "Dynamics/PeakFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST(EnvelopeCoefficient, OnePoleOfTheTimeConstantAndInstantAtZero)
{
    EXPECT_EQ(envelopeCoefficient(0.005, 44100.0), static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * 44100.0))));
    for (double seconds : {0.0, -0.5, std::nan("")})
        EXPECT_EQ(envelopeCoefficient(seconds, 48000.0), 1.0f) << seconds;
    EXPECT_EQ(envelopeCoefficient(0.1, 0.0), 1.0f);
}

TEST(PeakFollower, ZeroTimesFollowTheAbsoluteValueExactly)
{
    PeakFollower f;
    f.setAttack(0.0, 48000.0);
    f.setRelease(0.0, 48000.0);
    for (float x : {0.5f, -0.8f, 0.1f, 0.0f, -0.3f})
        EXPECT_EQ(f.process(x), std::fabs(x)) << x;
}

TEST(PeakFollower, DecaysFirstThenRises)
{
    PeakFollower f;
    f.setCoefficients(0.5f, 0.25f);
    f.reset(1.0f);
    EXPECT_EQ(f.process(0.0f), 0.75f);                          // decay only
    EXPECT_EQ(f.process(0.5f), 0.5625f);                        // 0.75 decays to 0.5625, already above 0.5
    EXPECT_EQ(f.process(-2.0f), 0.5f * 0.75f * 0.5625f + 1.0f); // decays to 0.421875, then halfway to 2
    // A steady level settles where decay and rise balance: a / (a + r - a r) of it.
    f.reset();
    std::vector<float> in(2000, 0.8f), env(in.size());
    f.process(in.data(), env.data(), static_cast<int>(in.size()));
    EXPECT_NEAR(env.back(), 0.8 * 0.5 / (0.5 + 0.25 - 0.125), 1e-6);
}

TEST(PeakFollower, ReleaseTimeConstantAtTwoRates)
{
    for (double rate : {44100.0, 96000.0})
    {
        PeakFollower f;
        f.setAttack(0.0, rate);
        f.setRelease(0.05, rate);
        f.process(1.0f);
        const int steps = static_cast<int>(std::lround(0.05 * rate));
        for (int i = 0; i < steps; ++i)
            f.process(0.0f);
        // float steps over a few thousand samples
        EXPECT_NEAR(f.value(), std::exp(-1.0), 1e-3) << rate;
    }
}

TEST(PeakFollower, NanInputLeavesTheEnvelope)
{
    PeakFollower f;
    f.process(0.5f);
    f.setCoefficients(1.0f, 0.0f);
    EXPECT_EQ(f.process(std::nanf("")), 0.5f);
}

// The block forms are faster ways of calling process(x) per sample: the same
// envelope to the bit, on a signal that rises and falls, and on silence.
TEST(PeakFollower, BlockRunsEqualPerSampleCalls)
{
    for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0})
    {
        PeakFollower perSample, block;
        for (PeakFollower* f : {&perSample, &block})
        {
            f->setAttack(0.002, rate);
            f->setRelease(0.05, rate);
        }
        std::vector<float> in(3000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = std::sin(0.01f * static_cast<float>(i)) * (i < 1500 ? 1.0f : 0.01f) * (i % 7 == 0 ? -1.0f : 1.0f);
        for (float x : in)
            perSample.process(x);
        const float returned = block.run(in.data(), 1000);
        EXPECT_EQ(returned, block.value());
        block.run(in.data() + 1000, 2000);
        ASSERT_EQ(block.value(), perSample.value()) << rate;
        for (int i = 0; i < 700; ++i)
            perSample.process(0.0f);
        block.runSilence(700);
        ASSERT_EQ(block.value(), perSample.value()) << rate;
    }
}

TEST(PeakFollower, SideBySideRunsEqualSeparateRuns)
{
    // Three followers with their own times and signals; each count from one to three.
    const double attacks[] = {0.0005, 0.002, 0.05}, releases[] = {0.05, 0.3, 0.01};
    std::vector<float> signals[3];
    for (int k = 0; k < 3; ++k)
    {
        signals[k].resize(2500);
        for (size_t i = 0; i < signals[k].size(); ++i)
            signals[k][i] = std::sin((0.01f + 0.007f * static_cast<float>(k)) * static_cast<float>(i))
                            * (i % 900 < 450 ? 1.0f : 0.02f);
    }
    for (int count = 1; count <= PeakFollower::kSideBySide; ++count)
    {
        PeakFollower alone[3], together[3];
        for (int k = 0; k < 3; ++k)
            for (PeakFollower* f : {&alone[k], &together[k]})
            {
                f->setAttack(attacks[k], 48000.0);
                f->setRelease(releases[k], 48000.0);
            }
        PeakFollower* followers[3] = {&together[0], &together[1], &together[2]};
        for (size_t at = 0; at < 2500; at += 500)
        {
            const float* in[3] = {signals[0].data() + at, signals[1].data() + at, signals[2].data() + at};
            PeakFollower::runSideBySide(followers, in, count, 500);
            for (int k = 0; k < count; ++k)
            {
                alone[k].run(in[k], 500);
                ASSERT_EQ(together[k].value(), alone[k].value()) << count << " followers, number " << k;
            }
        }
        for (int k = count; k < 3; ++k)
            EXPECT_EQ(together[k].value(), 0.0f) << "left alone";
    }
}

TEST(PeakFollower, BlockFormIsTheSampleFormToTheBit)
{
    // Signed noise with zeros of both signs, a NaN and an infinity, through
    // blocks of changing length: the block form keeps its envelope in
    // registers and takes no branch on the sign, the values must not change.
    std::vector<float> in(5000);
    unsigned state = 12345u;
    for (size_t i = 0; i < in.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        in[i] = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * (i % 1000 < 500 ? 2.0f : 0.01f);
    }
    in[100] = -0.0f;
    in[101] = 0.0f;
    in[2000] = std::nanf("");
    in[4990] = -INFINITY; // the envelope stays NaN after it (inf - inf): near the end
    const struct
    {
        float attack, release;
    } coefficients[] = {{1.0f, 1.0f}, {0.3f, 0.001f}, {0.002f, 0.0001f}, {0.0f, 0.0f}};
    const int lengths[] = {1, 7, 512, 3, 64, 255};
    for (const auto& c : coefficients)
    {
        PeakFollower block, single;
        block.setCoefficients(c.attack, c.release);
        single.setCoefficients(c.attack, c.release);
        std::vector<float> env(in.size());
        size_t at = 0;
        for (int k = 0; at < in.size(); ++k)
        {
            const size_t n = std::min(in.size() - at, static_cast<size_t>(lengths[k % 6]));
            block.process(in.data() + at, env.data() + at, static_cast<int>(n));
            at += n;
        }
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = single.process(in[i]);
            ASSERT_EQ(std::memcmp(&env[i], &expected, sizeof expected), 0)
                << "attack " << c.attack << " at " << i << ": " << env[i] << " vs " << expected;
        }
        const float b = block.value(), s = single.value();
        EXPECT_EQ(std::memcmp(&b, &s, sizeof b), 0);
    }
}
