#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxBassChorus.h"
#include "ORBA/Modulation/FxChorusStereo.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bass_and_stereo_chorus_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;

TEST(BassChorus, LowFilterTexts)
{
    FxBassChorus fx;
    EXPECT_EQ(narrow(fx.getParameterText(FxBassChorus::LowFilter)), "500Hz");
    EXPECT_EQ(narrow(fx.getParameterText(FxBassChorus::LowFilter, 0.5f)), "260Hz");
    fx.setParameter(FxBassChorus::LowFilter, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxBassChorus::LowFilter)), "260Hz");
    EXPECT_EQ(narrow(fx.getParameterText(FxBassChorus::Rate)), "3.0");
}

TEST(BassChorus, RateAndDepthKnobs)
{
    FxBassChorus fx;
    // Tolerance: the quoted rate is rounded to the last digit.
    EXPECT_NEAR(fx.rateHz(), 1.536f, 0.0015f);
    fx.setParameter(FxBassChorus::Rate, 1.0f);
    EXPECT_NEAR(fx.rateHz(), 9.988f, 0.0015f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 44100.0f * 0.002f * 0.5f);
}

TEST(BassChorus, DepthZeroGivesFixedVoicesOverTheDry)
{
    // At 48 kHz every base delay is a whole number of samples.
    testsupport::RateScope rate(48000.0f);
    FxBassChorus fx;
    fx.setParameter(FxBassChorus::Depth, 0.0f);
    fx.setParameter(FxBassChorus::Level, 1.0f);
    fx.setParameter(FxBassChorus::LevelTrim, 1.0f);
    fx.setParameter(FxBassChorus::LowFilter, 0.0f); // 20 Hz: a click passes almost whole
    modtest::settle(fx, 1);
    std::vector<float> in(48000 / 20, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = runMono(fx, in);
    EXPECT_NEAR(out[0], 1.0f, 1e-3f); // the dry click at unity
    for (float ms : {3.0f, 5.0f, 10.0f, 30.0f})
    {
        const int at = static_cast<int>(std::lround(ms * 48.0f));
        // Tolerance: the 20 Hz high-pass takes a little of the click.
        EXPECT_NEAR(out[static_cast<size_t>(at)], 1.0f, 0.01f) << ms;
        EXPECT_NEAR(out[static_cast<size_t>(at) + 3], 0.0f, 0.01f) << ms;
    }
}

TEST(BassChorus, LevelZeroPassesTheInputAndANewOneFadesIn)
{
    FxBassChorus fx;
    fx.setParameter(FxBassChorus::Level, 0.0f);
    modtest::settle(fx, 1);
    const std::vector<float> in = testsupport::noise(4096, 3);
    const std::vector<float> out = runMono(fx, in);
    for (size_t i = 0; i < in.size(); ++i)
        // Tolerance: what is left of the level glide after the settling.
        ASSERT_NEAR(out[i], in[i], 1e-6f) << i;
}

TEST(BassChorus, RateChangeKeepsTheDelaysInMilliseconds)
{
    testsupport::RateScope rate(96000.0f);
    FxBassChorus fx;
    EXPECT_FLOAT_EQ(fx.baseDelay(3), 0.03f * 96000.0f);
    LibCommon::sampleRate = 44100.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_FLOAT_EQ(fx.baseDelay(0), 0.003f * 44100.0f);
}

TEST(ChorusStereo, RateKnobDrivesBothLines)
{
    FxChorusStereo fx;
    // Tolerance: the quoted rates are given to three digits.
    EXPECT_NEAR(fx.leftRateHz(), 0.692f, 0.001f);
    EXPECT_NEAR(fx.rightRateHz(), 0.0692f, 0.0001f);
    fx.setParameter(FxChorusStereo::Rate, 1.0f);
    EXPECT_NEAR(fx.leftRateHz(), 9.269f, 0.001f);
}

TEST(ChorusStereo, OneChannelIgnoresWidth)
{
    FxChorusStereo a, b;
    b.setParameter(FxChorusStereo::Width, 0.0f);
    modtest::settle(a, 1);
    modtest::settle(b, 1);
    const std::vector<float> in = testsupport::noise(8192, 9);
    const std::vector<float> outA = runMono(a, in);
    EXPECT_EQ(outA, runMono(b, in));
    EXPECT_NE(outA, in); // there is a chorus in it
}

TEST(ChorusStereo, WidthZeroPutsTheSameWetOnBothSides)
{
    FxChorusStereo fx;
    fx.setParameter(FxChorusStereo::Width, 0.0f);
    modtest::settle(fx, 2);
    ChannelPointerDriver d(2, 8192);
    d.in[0] = testsupport::noise(8192, 1);
    d.in[1] = testsupport::noise(8192, 2);
    d.run(fx);
    for (size_t i = 0; i < d.in[0].size(); ++i)
    {
        const float wet0 = d.out[0][i] - 0.5f * d.in[0][i];
        const float wet1 = d.out[1][i] - 0.5f * d.in[1][i];
        // Tolerance: float rounding of the two matrix rows.
        ASSERT_NEAR(wet0, wet1, 1e-6f) << i;
    }
    fx.setParameter(FxChorusStereo::Width, 1.0f);
    d.run(fx);
    EXPECT_NE(d.out[0], d.out[1]);
}
} // namespace bass_and_stereo_chorus_test
