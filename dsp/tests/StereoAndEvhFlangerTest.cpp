#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxFlangerStereo.h"
#include "ORBA/Modulation/fxEVH117Flanger.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace stereo_and_evh_flanger_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runSilence;

// The impulse response of a line read `delay` samples late by linear
// interpolation, scaled by `wet`, on top of the dry impulse.
std::vector<float> dryPlusEcho(int samples, float delay, float wet)
{
    std::vector<float> expected(static_cast<size_t>(samples), 0.0f);
    expected[0] = 1.0f;
    const auto whole = static_cast<size_t>(delay);
    const float frac = delay - static_cast<float>(whole);
    expected[whole] += wet * (1.0f - frac);
    expected[whole + 1] += wet * frac;
    return expected;
}

TEST(StereoFlanger, TextsMixAndTheFixedEcho)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerStereo fx;
    EXPECT_EQ(fx.getNumParameters(), 3);
    fx.setParameter(FxFlangerStereo::Mix, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxFlangerStereo::Mix)), "5.0");
    EXPECT_EQ(narrow(fx.getParameterText(FxFlangerStereo::Rate)), "1.0");
    // 4.1 ms at any knob.
    EXPECT_NEAR(fx.centre(), 180.81f, 1e-3f);

    // Depth 0: one 4.1 ms echo of the impulse, scaled by the mix, then its
    // repeats at 0.6 each.
    fx.setParameter(FxFlangerStereo::Depth, 0.0f);
    fxdrive::switchOn(fx, 1);
    runSilence(fx, 8192, 1);
    const std::vector<float> out = modtest::runMono(fx, fxdrive::impulse(300));
    const std::vector<float> expected = dryPlusEcho(300, 180.81f, 0.5f);
    for (size_t i = 0; i < out.size(); ++i)
        // Tolerance: the centre's fraction is formed in float.
        ASSERT_NEAR(out[i], expected[i], 2e-4f) << i;

    // Mix 0 passes the input unchanged.
    fx.setParameter(FxFlangerStereo::Mix, 0.0f);
    runSilence(fx, 8192, 1);
    const std::vector<float> noise = testsupport::noise(2048, 8);
    EXPECT_EQ(modtest::runMono(fx, noise), noise);
}

TEST(StereoFlanger, WetPartFadesInAfterConstruction)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerStereo fx;
    EXPECT_EQ(fx.mixNow(), 0.0f);
    EXPECT_NEAR(fx.rateNow(), 0.08f, 1e-7f);
    fxdrive::switchOn(fx, 1);
    EXPECT_GT(fx.mixNow(), 0.0f);
    EXPECT_LT(fx.mixNow(), 0.5f);
}

TEST(StereoFlanger, ChannelsSweepInPhaseAndOneChannelWritesOutputZero)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerStereo fx;
    fxdrive::switchOn(fx);
    runSilence(fx, 60000, 2);
    ASSERT_EQ(fx.swingNow(), static_cast<float>(44100.0 * 0.004 * static_cast<double>(0.6f)));
    const std::vector<float> input = testsupport::noise(4096, 12);
    ChannelPointerDriver pair(2, 4096);
    pair.in[0] = input;
    pair.in[1] = input;
    pair.run(fx);
    EXPECT_EQ(pair.out[0], pair.out[1]);

    EXPECT_TRUE(modtest::writesOutputZeroOnly(fx));
}

TEST(Evh117Flanger, SettlesToOneEchoAtTheLongestDelay)
{
    testsupport::RateScope rate(44100.0f);
    fxEVH117Flanger fx;
    EXPECT_EQ(fx.getNumParameters(), 4);
    fx.setParameter(fxEVH117Flanger::Feedback, 0.0f);
    fx.setParameter(fxEVH117Flanger::Depth, 0.0f);
    fx.setParameter(fxEVH117Flanger::Delay, 1.0f);
    fxdrive::switchOn(fx, 1);
    // The base delay glides by 0.05 % of the distance per sample and lands
    // exactly on its target.
    runSilence(fx, 60000, 1);
    EXPECT_EQ(fx.centreNow(), fx.centreTarget());
    EXPECT_NEAR(fx.centreTarget(), 357.21f, 1e-3f);
    // Tolerance: a 1 % float glide comes to rest a few ulps short.
    EXPECT_NEAR(fx.wetShareNow(), 0.6f, 1e-5f);
    const std::vector<float> out = modtest::runMono(fx, fxdrive::impulse(400));
    const std::vector<float> expected = dryPlusEcho(400, 357.21f, 0.6f);
    for (size_t i = 0; i < out.size(); ++i)
        // Tolerance: the delay's fraction is formed in float.
        ASSERT_NEAR(out[i], expected[i], 2e-4f) << i;
}

TEST(Evh117Flanger, DelayKnobGlidesTheBaseDelay)
{
    testsupport::RateScope rate(44100.0f);
    fxEVH117Flanger fx;
    // Default: 4.1 ms, no glide pending.
    EXPECT_NEAR(fx.centreNow(), 180.81f, 1e-3f);
    fxdrive::switchOn(fx, 1);
    const float before = fx.centreNow();
    fx.setParameter(fxEVH117Flanger::Delay, 1.0f);
    runSilence(fx, 1024, 1);
    const float target = fx.centreTarget();
    // Tolerance: 1024 float steps.
    EXPECT_NEAR(target - fx.centreNow(), (target - before) * std::pow(1.0f - 0.0005f, 1024.0f), 0.01f);
}

TEST(Evh117Flanger, RateChangeKeepsTheDelayInMs)
{
    testsupport::RateScope rate(96000.0f);
    fxEVH117Flanger fx;
    fx.setParameter(fxEVH117Flanger::Delay, 1.0f);
    fx.setParameter(fxEVH117Flanger::Depth, 1.0f);
    // 8.1 ms and 4 ms of swing, inside the one-second line.
    EXPECT_NEAR(fx.centreTarget(), 777.6f, 1e-3f);
    fxdrive::switchOn(fx, 1);
    runSilence(fx, 100000, 1);
    const std::vector<float> out = modtest::runMono(fx, testsupport::noise(4096, 2));
    for (float y : out)
        ASSERT_TRUE(std::isfinite(y));
}
} // namespace stereo_and_evh_flanger_test
