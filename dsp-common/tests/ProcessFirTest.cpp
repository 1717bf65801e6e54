// The streaming convolver must equal one long direct-form convolution, with
// no latency and no seam, whatever the block sizes and in place or not.
#include "DspTestSupport.h"
#include "Fir/ProcessFIR.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using dsptest::fullScaleNoise;

// Reference result by the plain sum y[k] = h[0] x[k] + h[1] x[k - 1] + ..., with silence assumed
// before x[0], hence the bound j <= k. For x = {1, 2} and h = {0.5, 0.25} it gives 0.5, then 0.5 x
// 2 + 0.25 x 1 = 1.25.
std::vector<float> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<float> y(x.size(), 0.0f);
    for (size_t k = 0; k < x.size(); ++k)
        for (size_t j = 0; j < h.size() && j <= k; ++j)
            y[k] += h[j] * x[k - j];
    return y;
}
} // namespace

TEST(ProcessFir, SingleTapScalesAndUnitImpulsePassesThrough)
{
    const auto x = fullScaleNoise(300, 1);
    ProcessFIR gain;
    // The length goes first, because the coefficient pointer carries no count of its own.
    gain.SetFIRLength(1);
    const float g = 0.25f;
    gain.SetFIRCoef(&g);
    std::vector<float> y(x.size());
    gain.Process(x.data(), y.data(), static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], 0.25f * x[i]);

    ProcessFIR identity;
    std::vector<float> h(64, 0.0f);
    h[0] = 1.0f;
    identity.SetFIRLength(64);
    identity.SetFIRCoef(h.data());
    // One filter serves all the blocks without a reset, so later ones meet a history of earlier
    // noise that the 63 zero taps must cancel. The sizes lie below, at and above the 63 past
    // samples that 64 taps need.
    for (int block : {1, 7, 63, 64, 200})
    {
        const auto in = fullScaleNoise(block, static_cast<unsigned>(block));
        std::vector<float> out(static_cast<size_t>(block));
        identity.Process(in.data(), out.data(), block);
        for (int i = 0; i < block; ++i)
            ASSERT_EQ(out[i], in[i]) << "block " << block;
    }
}

TEST(ProcessFir, VaryingBlocksInPlaceEqualOneLongConvolution)
{
    const auto x = fullScaleNoise(5000, 2);
    const auto h = fullScaleNoise(301, 3);
    const auto expected = directConvolution(x, h);

    ProcessFIR fir;
    fir.SetFIRLength(static_cast<int>(h.size()));
    fir.SetFIRCoef(h.data());
    // Filtering in place overwrites inputs that later blocks still need, so the filter has to keep
    // its own copy of the last 300. The reference was computed from x, which stays untouched.
    std::vector<float> y = x; // filtered in place
    // 299, 300 and 301 straddle the 300 past samples that 301 taps reach back to. The list sums to
    // 4559, so it starts over, and the last block is cut to the 41 samples left.
    const int blocks[] = {1, 100, 299, 300, 301, 17, 1024, 512, 5, 2000};
    size_t at = 0;
    for (int i = 0; at < y.size(); ++i)
    {
        const int n = std::min<int>(blocks[i % 10], static_cast<int>(y.size() - at));
        fir.Process(y.data() + at, y.data() + at, n);
        at += static_cast<size_t>(n);
    }
    // Sums of 301 products of values below 1 in another order: float rounding.
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-4f) << "sample " << i;
}

TEST(ProcessFir, SettingTheLengthAgainClearsTheHistory)
{
    const std::vector<float> h = {0.5f, 0.25f, 0.125f};
    ProcessFIR fir;
    fir.SetFIRLength(3);
    fir.SetFIRCoef(h.data());
    std::vector<float> ones(10, 1.0f), out(10);
    fir.Process(ones.data(), out.data(), 10);
    EXPECT_FLOAT_EQ(out[9], 0.875f);

    fir.SetFIRLength(3);
    fir.SetFIRCoef(h.data());
    fir.Process(ones.data(), out.data(), 3);
    // With the old ones still in the history, this first output would already be 0.875, the sum of
    // all the taps.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.875f);
}

TEST(ProcessFir, BrokenHistoryIsSeenAndCleared)
{
    const std::vector<float> h(8, 0.125f);
    ProcessFIR used, fresh;
    for (ProcessFIR* f : {&used, &fresh})
    {
        f->SetFIRLength(8);
        f->SetFIRCoef(h.data());
    }
    EXPECT_TRUE(used.stateIsFinite());
    std::vector<float> broken(16, 0.5f), y(16);
    // Eight taps reach back over seven past inputs, here samples 9 to 15, so the NaN at 14 is
    // still held when the block ends.
    broken[14] = std::numeric_limits<float>::quiet_NaN();
    used.Process(broken.data(), y.data(), 16);
    EXPECT_FALSE(used.stateIsFinite());

    used.reset();
    EXPECT_TRUE(used.stateIsFinite());
    const auto x = fullScaleNoise(40, 3);
    std::vector<float> a(40), b(40);
    used.Process(x.data(), a.data(), 40);
    fresh.Process(x.data(), b.data(), 40);
    // The coefficients are not set again after the reset, so equality with the fresh filter also
    // shows that reset keeps them.
    EXPECT_EQ(a, b);
}
