// Table choice of the anti-alias filter by rate and factor, and its FIR
// filtering across blocks.
#include "DspTestSupport.h"
#include "Oversampling/AntiAliasTables.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <vector>

using dsptest::RateScope;

TEST(FiltAliasing, FactorAndRateChooseTheTable)
{
    struct Case
    {
        float rate;
        int askedFactor;
        int factor;
        const float* table;
        int taps;
    };
    const Case cases[] = {
        {44100.0f, 2, 2, fir_2x_44k_Coef, 22}, {44100.0f, 3, 3, fir_3x_44k_Coef, 35},
        {48000.0f, 2, 2, fir_2x_48k_Coef, 24}, {48000.0f, 3, 3, fir_3x_48k_Coef, 38},
        {88200.0f, 2, 2, fir_2x_88k_Coef, 44}, {88200.0f, 3, 3, fir_3x_88k_Coef, 68},
        {96000.0f, 2, 2, fir_2x_96k_Coef, 48}, {96000.0f, 3, 3, fir_3x_96k_Coef, 75},
        {32000.0f, 3, 2, fir_2x_32k_Coef, 32}, {22050.0f, 3, 2, fir_2x_22k_Coef, 22},
    };
    for (const Case& c : cases)
    {
        RateScope rate(c.rate);
        FiltAliasing f;
        f.setUpSampleFactor(c.askedFactor);
        EXPECT_EQ(f.getFactor(), c.factor) << c.rate;
        EXPECT_EQ(f.getTable(), c.table) << c.rate;
        EXPECT_EQ(f.getTaps(), c.taps) << c.rate;
    }
}

TEST(FiltAliasing, OtherFactorsAndRatesLeaveTheTable)
{
    RateScope rate(44100.0f);
    FiltAliasing f;
    f.setUpSampleFactor(3);
    f.setUpSampleFactor(4); // stored, but there is no 4x table
    EXPECT_EQ(f.getFactor(), 4);
    EXPECT_EQ(f.getTable(), fir_3x_44k_Coef);

    LibCommon::sampleRate = 50000.0f;
    f.setUpSampleFactor(2);
    EXPECT_EQ(f.getFactor(), 4);
    EXPECT_EQ(f.getTable(), fir_3x_44k_Coef);

    FiltAliasing untabled; // built at a rate without tables: passes the signal
    EXPECT_EQ(untabled.getTaps(), 1);
    std::vector<float> in = {0.5f, -0.25f, 1.0f}, out(3);
    untabled.vDSP_firProcess(in.data(), out.data(), 3);
    EXPECT_EQ(out, in);
}

TEST(FiltAliasing, FiltersAcrossBlocksOfAnyLengthLikeOneConvolution)
{
    RateScope rate(48000.0f);
    FiltAliasing f;
    f.setUpSampleFactor(3);
    const int total = 300;
    std::vector<float> in = dsptest::sine(total, 3000.0, 144000.0), out(static_cast<size_t>(total));
    int at = 0;
    for (int n : {1, 37, 100, 5, 157})
    {
        std::vector<float> block(in.begin() + at, in.begin() + at + n); // in place
        f.vDSP_firProcess(block.data(), block.data(), n);
        std::copy(block.begin(), block.end(), out.begin() + at);
        at += n;
    }
    for (int i = 0; i < total; ++i)
    {
        double expected = 0.0;
        for (int k = 0; k < 38 && k <= i; ++k)
            expected += static_cast<double>(fir_3x_48k_Coef[k]) * in[static_cast<size_t>(i - k)];
        ASSERT_NEAR(out[static_cast<size_t>(i)], expected, 1e-6) << i; // float sums
    }
}

// Filtering and then keeping the last of every `factor` samples, done at once:
// the same kept samples to the bit, and the same history for the next block,
// at every rate and factor, over blocks of changing length.
TEST(FiltAliasing, DecimatingFilterEqualsFilterThenDownsample)
{
    for (float rate : dsptest::kSixRates)
        for (int factor : {2, 3})
        {
            RateScope scope(rate);
            FiltAliasing whole, decimating;
            whole.setUpSampleFactor(factor);
            decimating.setUpSampleFactor(factor);
            const int f = whole.getFactor();
            unsigned seed = 1;
            for (int n : {1, 5, 64, 512, 3, 300})
            {
                const int m = n * f;
                const std::vector<float> in = testsupport::uniformNoise(m, 1.0f, seed++);
                std::vector<float> filtered(in.size()), expected(static_cast<size_t>(n)), got(static_cast<size_t>(n));
                whole.vDSP_firProcess(in.data(), filtered.data(), m);
                AudioUpDn().dnSample(filtered.data(), expected.data(), f, n);
                decimating.firDecimate(in.data(), got.data(), f, n);
                ASSERT_EQ(expected, got) << rate << " x" << f << " block " << n;
            }
        }
}
