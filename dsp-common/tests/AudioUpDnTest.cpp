// Zero-order-hold upsampling and last-of-group decimation, alone and around
// a 2x anti-aliased stage.
#include "DspTestSupport.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST(AudioUpDn, UpThenDownReturnsTheInput)
{
    AudioUpDn ud;
    const std::vector<float> in = {0.1f, -0.2f, 0.3f, 0.4f, -0.5f};
    for (int factor : {1, 2, 3, 4})
    {
        std::vector<float> up(in.size() * static_cast<size_t>(factor)), back(in.size());
        ud.upSample(in.data(), up.data(), factor, 5);
        for (size_t i = 0; i < up.size(); ++i)
            EXPECT_EQ(up[i], in[i / static_cast<size_t>(factor)]);
        ud.dnSample(up.data(), back.data(), factor, 5);
        EXPECT_EQ(back, in) << factor;
    }
}

TEST(AudioUpDn, DownKeepsTheLastOfEachGroupAndBothWorkInPlace)
{
    AudioUpDn ud;
    std::vector<float> buf = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    ud.upSample(buf.data(), buf.data(), 2, 6);
    EXPECT_EQ(buf, (std::vector<float>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    std::vector<float> groups = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ud.dnSample(groups.data(), groups.data(), 3, 3);
    EXPECT_EQ(groups[0], 3.0f);
    EXPECT_EQ(groups[1], 6.0f);
    EXPECT_EQ(groups[2], 9.0f);

    std::vector<float> untouched = {7, 7};
    ud.dnSample(buf.data(), untouched.data(), 0, 2); // factor 0 writes nothing
    ud.upSample(buf.data(), untouched.data(), 0, 2);
    EXPECT_EQ(untouched, (std::vector<float>{7, 7}));
}

TEST(AudioUpDn, OversampledStagePassesLowTonesWithTheFiltersGain)
{
    // up 2x, anti-alias, anti-alias again, down 2x: a 1 kHz tone comes out
    // with the square of the tables' pass band gain.
    dsptest::RateScope rate(44100.0f);
    AudioUpDn ud;
    FiltAliasing first, second;
    const int n = 4410;
    const auto in = dsptest::sine(n, 1000.0, 44100.0);
    std::vector<float> up(2 * static_cast<size_t>(n)), out(static_cast<size_t>(n));
    ud.upSample(in.data(), up.data(), 2, n);
    first.vDSP_firProcess(up.data(), up.data(), 2 * n);
    second.vDSP_firProcess(up.data(), up.data(), 2 * n);
    ud.dnSample(up.data(), out.data(), 2, n);
    const float peak = *std::max_element(out.begin() + n / 2, out.end());
    // Zero-order hold droops 0.3 % at 1 kHz; the pass band ripple is below 0.2 dB.
    EXPECT_NEAR(peak, 1.0766f * 1.0766f, 0.03f);
}
