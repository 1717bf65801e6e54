// Table choice of the anti-alias filter by rate and factor, and its FIR
// filtering across blocks.
#include "DspTestSupport.h"
#include "Oversampling/AntiAliasTables.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using dsptest::RateScope;

namespace
{
// The plain form of the filter over a whole stream that starts from silence:
// each output summed in float from 0, tap by tap in order.
std::vector<float> plainFir(const std::vector<float>& x, const float* h, int taps)
{
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += h[k] * (static_cast<int>(i) - k >= 0 ? x[i - static_cast<size_t>(k)] : 0.0f);
        y[i] = sum;
    }
    return y;
}

std::vector<float> held(const std::vector<float>& x, int factor)
{
    std::vector<float> w(x.size() * static_cast<size_t>(factor));
    AudioUpDn().upSample(x.data(), w.data(), factor, static_cast<int>(x.size()));
    return w;
}
} // namespace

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
// The decimating filter against filtering every sample then keeping the last
// of each group: the same samples to the bit at every rate and factor, over
// blocks of every length the phase split and the register blocks take apart
// (1 to 40, long ones, blocks shorter than the history), and with the two
// forms taking turns on one history.
TEST(FiltAliasing, DecimatingFilterEqualsFilterThenDownsample)
{
    std::vector<int> lengths;
    for (int n = 1; n <= 40; ++n)
        lengths.push_back(n);
    for (int n : {512, 5, 64, 333, 3, 300, 1, 1})
        lengths.push_back(n);
    for (float rate : dsptest::kSixRates)
        for (int factor : {2, 3})
            for (bool takeTurns : {false, true})
            {
                RateScope scope(rate);
                FiltAliasing whole, decimating;
                whole.setUpSampleFactor(factor);
                decimating.setUpSampleFactor(factor);
                const int f = whole.getFactor();
                unsigned seed = 1;
                std::vector<float> stream;
                bool plainTurn = false;
                for (int n : lengths)
                {
                    const int m = n * f;
                    const std::vector<float> in = testsupport::uniformNoise(m, 1.0f, seed++);
                    std::vector<float> filtered(in.size()), expected(static_cast<size_t>(n)),
                        got(static_cast<size_t>(n));
                    whole.vDSP_firProcess(in.data(), filtered.data(), m);
                    AudioUpDn().dnSample(filtered.data(), expected.data(), f, n);
                    stream.insert(stream.end(), in.begin(), in.end());
                    if (plainTurn)
                    {
                        std::vector<float> all(in.size());
                        decimating.vDSP_firProcess(in.data(), all.data(), m);
                        AudioUpDn().dnSample(all.data(), got.data(), f, n);
                    }
                    else
                        decimating.firDecimate(in.data(), got.data(), f, n);
                    plainTurn = takeTurns && !plainTurn;
                    ASSERT_EQ(expected, got) << rate << " x" << f << " turns " << takeTurns << " block " << n;
                }
                // The filter alone against the plain form over the whole stream.
                const std::vector<float> plain = plainFir(stream, whole.getTable(), whole.getTaps());
                std::vector<float> filtered(stream.size());
                FiltAliasing again;
                again.setUpSampleFactor(factor);
                for (size_t at = 0; at < stream.size(); at += 96)
                {
                    const int n = static_cast<int>(std::min<size_t>(96, stream.size() - at));
                    again.vDSP_firProcess(stream.data() + at, filtered.data() + at, n);
                }
                ASSERT_EQ(plain, filtered) << rate << " x" << factor;
            }
}

// The held up-sampling filter against holding then filtering in the plain
// form: the same samples to the bit at every rate and factor, over blocks of
// every length the register blocks split differently (1 to 40, long ones),
// and with the two forms taking turns on one history.
TEST(FiltAliasing, HeldUpsamplingEqualsHoldThenFilter)
{
    std::vector<int> lengths;
    for (int n = 1; n <= 40; ++n)
        lengths.push_back(n);
    for (int n : {512, 333, 64, 17, 256})
        lengths.push_back(n);
    for (float rate : dsptest::kSixRates)
        for (int factor : {2, 3})
            for (bool takeTurns : {false, true})
            {
                RateScope scope(rate);
                FiltAliasing f;
                f.setUpSampleFactor(factor);
                const int fac = f.getFactor();
                int total = 0;
                for (int n : lengths)
                    total += n;
                const std::vector<float> in = testsupport::uniformNoise(total, 1.0f, 7u);
                const std::vector<float> expected = plainFir(held(in, fac), f.getTable(), f.getTaps());
                std::vector<float> got;
                size_t at = 0;
                bool plainTurn = false;
                for (int n : lengths)
                {
                    const std::vector<float> x(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at) + n);
                    std::vector<float> y(static_cast<size_t>(n * fac));
                    if (plainTurn)
                    {
                        std::vector<float> w = held(x, fac);
                        f.vDSP_firProcess(w.data(), y.data(), n * fac);
                    }
                    else
                        f.upSampleHeld(x.data(), y.data(), fac, n);
                    plainTurn = takeTurns && !plainTurn;
                    got.insert(got.end(), y.begin(), y.end());
                    at += static_cast<size_t>(n);
                }
                ASSERT_EQ(expected.size(), got.size());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(expected[i], got[i]) << rate << " x" << fac << " turns " << takeTurns << " at " << i;
            }
}
