// The linear-interpolation resampler: streaming conversion with its carried
// position, the fixed-length form, and ratios that must not stall it.
#include "Oversampling/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
std::vector<float> counting(int n, float start)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = start + static_cast<float>(i);
    return v;
}

// Converts blocks of the given lengths of a counting signal and returns every output.
std::vector<float> stream(Resample& r, const std::vector<int>& lengths)
{
    std::vector<float> all;
    float next = 1.0f;
    for (int n : lengths)
    {
        const auto in = counting(n, next);
        next += static_cast<float>(n);
        std::vector<float> out(static_cast<size_t>(4 * n + 4));
        int produced = -1;
        r.process(in.data(), out.data(), n, &produced);
        all.insert(all.end(), out.begin(), out.begin() + produced);
    }
    return all;
}
} // namespace

TEST(Resample, RatioOneDelaysTheStreamByOneSample)
{
    Resample r;
    std::vector<float> out(64);
    int produced = 0;
    const auto first = counting(16, 1.0f);
    r.process(first.data(), out.data(), 16, &produced);
    EXPECT_EQ(produced, 15);
    for (int block = 0; block < 3; ++block)
    {
        const auto in = counting(16, 17.0f + 16.0f * block);
        r.process(in.data(), out.data(), 16, &produced);
        EXPECT_EQ(produced, 16);
        EXPECT_EQ(out[0], in[0] - 1.0f); // the previous block's last sample
        EXPECT_EQ(out[15], in[14]);
    }
    Resample s;
    const auto all = stream(s, {16, 16, 16});
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], static_cast<float>(i + 1));
}

TEST(Resample, StreamingInterpolatesAtEveryStep)
{
    for (float ratio : {2.0f, 0.5f, 1.5f, 0.75f, 44100.0f / 48000.0f})
    {
        Resample r;
        r.setParameter(1, ratio);
        EXPECT_EQ(r.getRatio(), ratio);
        // A ramp is reproduced exactly by linear interpolation: output k sits at input position k / ratio.
        const auto all = stream(r, {7, 64, 1, 30, 128});
        ASSERT_GT(all.size(), 100u);
        const double step = 1.0 / ratio;
        for (size_t k = 0; k < all.size(); ++k)
            ASSERT_NEAR(all[k], 1.0 + static_cast<double>(k) * step, 2e-3 * (1.0 + k * step)) << ratio << " at " << k;
        EXPECT_GE(r.getPosition(), -1.0f);
        EXPECT_LT(r.getPosition(), static_cast<float>(step) - 1.0f + 1e-3f);
    }
}

TEST(Resample, InvalidRatiosAndEmptyBlocksAreIgnored)
{
    Resample r;
    r.setParameter(1, 2.0f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        r.setParameter(1, bad);
    EXPECT_EQ(r.getRatio(), 2.0f);

    r.setParameter(0, 0.5f);
    EXPECT_EQ(r.getMode(), 1);
    r.setParameter(0, 0.05f);
    EXPECT_EQ(r.getMode(), 0);

    int produced = -1;
    float dummy = 0.0f;
    r.process(nullptr, &dummy, 0, &produced);
    EXPECT_EQ(produced, 0);
}

TEST(Resample, FixedOutputLengthMapsOntoExactlyTheAskedCount)
{
    Resample r;
    const auto in = counting(8, 1.0f);
    std::vector<float> out(8);
    r.process_fixed_outsize(in.data(), out.data(), 8, 8);
    // Delayed by 0.00001 sample: the first output leans on the kept sample (0 when fresh).
    EXPECT_NEAR(out[0], 0.99999f * in[0], 1e-6f);
    for (int k = 1; k < 8; ++k)
        EXPECT_NEAR(out[static_cast<size_t>(k)], in[static_cast<size_t>(k)] - 0.00001f, 1e-5f) << k;

    // The next call starts from this call's last input.
    const auto more = counting(8, 9.0f);
    r.process_fixed_outsize(more.data(), out.data(), 8, 8);
    EXPECT_NEAR(out[0], 0.99999f * 9.0f + 0.00001f * 8.0f, 1e-5f);

    std::vector<float> half(4), twice(16);
    Resample down, up;
    down.process_fixed_outsize(in.data(), half.data(), 8, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(half[static_cast<size_t>(k)], 2.0f * k + 1.99999f, 1e-4f) << k; // position 2k + 0.99999
    up.process_fixed_outsize(in.data(), twice.data(), 8, 16);
    EXPECT_NEAR(twice[15], in[7] - 0.00001f, 1e-4f);
    EXPECT_NEAR(twice[0], 0.0f * 0.50001f + 1.0f * 0.49999f, 1e-5f); // position -0.50001

    // Far more outputs than inputs still reads nothing before the block.
    std::vector<float> many(200000);
    Resample wide;
    wide.process_fixed_outsize(in.data(), many.data(), 2, 200000);
    EXPECT_TRUE(std::isfinite(many.front()));
    EXPECT_NEAR(many.back(), 2.0f, 1e-4f); // position 1 - 0.00001
}

TEST(Resample, LongFixedBlocksStayOnTheLineThroughEveryOutput)
{
    // The rate bridge's block sizes both ways, hop squeezes and stretches, and
    // a near-unit ratio: every output of a second block of a counting signal
    // lies on its line at (k + 1) nIn / nOut - 1.00001, those before the block
    // between the kept sample and the first input. Values reach about 2000,
    // where float steps are 1.2e-4: 2e-3 leaves room for the interpolation
    // while an output read a neighbour too far is off by half a sample or more.
    const std::pair<int, int> cases[] = {{512, 470}, {470, 512}, {256, 64}, {128, 256}, {1000, 999}, {64, 256}};
    for (const auto& [nIn, nOut] : cases)
    {
        Resample r;
        std::vector<float> out(static_cast<size_t>(nOut));
        const auto first = counting(nIn, 1.0f);
        r.process_fixed_outsize(first.data(), out.data(), nIn, nOut);
        const auto second = counting(nIn, 1.0f + static_cast<float>(nIn));
        r.process_fixed_outsize(second.data(), out.data(), nIn, nOut);
        const double s = static_cast<float>(nIn) / static_cast<float>(nOut);
        for (int k = 0; k < nOut; ++k)
        {
            const double position = (k + 1) * s - 1.00001;
            ASSERT_NEAR(out[static_cast<size_t>(k)], 1.0 + nIn + position, 2e-3) << nIn << " -> " << nOut << " at " << k;
        }
    }
}
