// The decay-then-attack peak follower and the envelope coefficient it uses.
#include "Dynamics/EnvelopeCoefficient.h"
#include "Dynamics/PeakFollower.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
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

namespace
{
// The display recursion one follower at a time, two samples a step, as the
// lanes must compute it (max(e q, e q (1 - a) + a |x|) folded over two samples).
float displayOneFollower(float e, float attack, float release, const float* in, int n)
{
    const float a = attack, q = 1.0f - release, qk = q * (1.0f - a);
    const float keep2 = q * q, keepBoth = q * qk, keepAfterRise2 = qk * qk, attackKeep = a * q, attackKeepAfterRise = a * qk;
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const float x0 = std::fabs(in[i]), x1 = std::fabs(in[i + 1]);
        const float a0 = attackKeep * x0, a1 = a * x1;
        const float rose = a0 > a1 ? a0 : a1;
        const float roseTwice = attackKeepAfterRise * x0 + a1;
        const float decayed = e * keep2;
        const float once = e * keepBoth + rose;
        const float twice = e * keepAfterRise2 + roseTwice;
        const float larger = once > decayed ? once : decayed;
        e = twice > larger ? twice : larger;
    }
    for (; i < n; ++i)
    {
        const float decayed = e * q;
        const float risen = e * qk + std::fabs(in[i]) * a;
        e = risen > decayed ? risen : decayed;
    }
    return e;
}
} // namespace

TEST(PeakFollower, DisplayRunsStayWithinAThousandthOfTheExactRecursion)
{
    // Bursts of sines with silences and full-scale noise, block by block, at
    // every engine rate, with the meters' times and with quick and slow ones;
    // every follower with its own times, so a lane mixed up shows.
    struct Times
    {
        double attack, release;
    };
    const Times times[] = {{0.05001, 0.05001}, {0.001, 1.0}, {0.3, 0.01}, {0.0, 0.05}, {0.05, 0.0}};
    constexpr int kMost = PeakFollower::kSideBySide;
    constexpr int kTimes = static_cast<int>(std::size(times));
    std::vector<float> signals[kMost];
    for (int k = 0; k < kMost; ++k)
    {
        const auto noise = dsptest::fullScaleNoise(48000, static_cast<unsigned>(30 + k));
        signals[k].resize(48000);
        for (size_t i = 0; i < signals[k].size(); ++i)
        {
            const float burst = (i + 1500 * static_cast<size_t>(k)) % 9000 < 4000
                                    ? 1.0f
                                    : ((i + 1500 * static_cast<size_t>(k)) % 9000 < 6000 ? 0.0f : 0.003f);
            signals[k][i] = k % 3 == 2 ? noise[i] * burst
                                       : std::sin((0.01f + 0.05f * static_cast<float>(k)) * static_cast<float>(i)) * burst;
        }
    }
    for (float rate : dsptest::kSixRates)
        for (int first = 0; first < kTimes; ++first)
            for (int count = 1; count <= kMost; ++count)
            {
                PeakFollower exact[kMost], display[kMost];
                float attack[kMost], release[kMost], scalar[kMost] = {};
                for (int k = 0; k < kMost; ++k)
                {
                    const Times& t = times[(first + k) % kTimes];
                    for (PeakFollower* f : {&exact[k], &display[k]})
                    {
                        f->setAttack(t.attack, rate);
                        f->setRelease(t.release, rate);
                    }
                    attack[k] = display[k].attackCoefficient();
                    release[k] = display[k].releaseCoefficient();
                }
                PeakFollower* followers[kMost];
                for (int k = 0; k < kMost; ++k)
                    followers[k] = &display[k];
                float worst = 0.0f;
                bool sameAsOneAtATime = true;
                // Odd and even block lengths: samples go two at a time, an odd
                // one last alone.
                const int lengths[] = {480, 1, 7, 333, 96, 2};
                int length = 0;
                for (size_t at = 0; at + 480 <= 48000; at += static_cast<size_t>(length))
                {
                    length = lengths[(at / 7) % 6];
                    const float* in[kMost];
                    for (int k = 0; k < kMost; ++k)
                        in[k] = signals[k].data() + at;
                    PeakFollower::runSideBySideForDisplay(followers, in, count, length);
                    for (int k = 0; k < count; ++k)
                    {
                        scalar[k] = displayOneFollower(scalar[k], attack[k], release[k], in[k], length);
                        sameAsOneAtATime = sameAsOneAtATime && display[k].value() == scalar[k];
                        const float e = exact[k].run(in[k], length);
                        // Relative to the level, down to the meters' floor
                        // of 0.001 (-60 dB), below which nothing is shown.
                        // Each step rounds a few float ulps (3e-7) otherwise;
                        // the recursion keeps about 1 / release of them (up
                        // to 5000 at 96 kHz), which they mostly cancel: some
                        // 2e-4 here. 1e-3 (0.01 dB) holds that and catches a
                        // wrong factor (errors of a percent and more).
                        worst = std::max(worst, std::fabs(display[k].value() - e) / std::max(e, 1e-3f));
                    }
                }
                EXPECT_TRUE(sameAsOneAtATime) << rate << " Hz, " << count << " followers";
                EXPECT_LT(worst, 1e-3f) << rate << " Hz, times from " << first << ", " << count << " followers";
                for (int k = count; k < kMost; ++k)
                    EXPECT_EQ(display[k].value(), 0.0f) << "left alone";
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

TEST(PeakFollower, PairIsEachFollowersBlockFormToTheBit)
{
    // Two followers with different times and signals (one with a NaN), run
    // as a pair in blocks of changing length, against each one alone.
    std::vector<float> a(3000), b(3000);
    unsigned state = 777u;
    for (size_t i = 0; i < a.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        a[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        b[a.size() - 1 - i] = a[i] * (i % 700 < 350 ? 3.0f : 0.02f);
    }
    b[1234] = std::nanf("");
    PeakFollower pairA, pairB, soloA, soloB;
    for (PeakFollower* f : {&pairA, &soloA})
        f->setCoefficients(0.3f, 0.001f);
    for (PeakFollower* f : {&pairB, &soloB})
        f->setCoefficients(0.002f, 0.0001f);
    std::vector<float> envA(a.size()), envB(a.size()), wantA(a.size()), wantB(a.size());
    const int lengths[] = {1, 7, 512, 3, 64, 255};
    for (size_t at = 0, k = 0; at < a.size(); ++k)
    {
        const int n = static_cast<int>(std::min(a.size() - at, static_cast<size_t>(lengths[k % 6])));
        PeakFollower::processPair(pairA, pairB, a.data() + at, b.data() + at, envA.data() + at, envB.data() + at, n);
        soloA.process(a.data() + at, wantA.data() + at, n);
        soloB.process(b.data() + at, wantB.data() + at, n);
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::memcmp(envA.data(), wantA.data(), sizeof(float) * a.size()), 0);
    EXPECT_EQ(std::memcmp(envB.data(), wantB.data(), sizeof(float) * b.size()), 0);
    const float got[2] = {pairA.value(), pairB.value()}, want[2] = {soloA.value(), soloB.value()};
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
}
