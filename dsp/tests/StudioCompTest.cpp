// The studio compressor (mix, ratio 4, output gain) and the levelling
// compressor (mode, fixed +6 dB, gain taper).
#include "CompressorTestSupport.h"
#include "Fx/Misc/FxLA2AComp.h"
#include "ORBA/Compressor/FxComp.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace studio_comp_test
{
using comptest::constant;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;

// One second at 44100 Hz, long enough for the detector to come to rest under a constant input.
constexpr int kSettle = 44100;

TEST(StudioComp, KnobLaws)
{
    FxComp fx;
    EXPECT_NEAR(fx.mixTarget(), 0.85156f, 5e-6f);
    // outputGain is a linear factor, so it is turned into decibels before the comparison.
    EXPECT_NEAR(20.0f * std::log10(fx.outputGain()), 2.4f, 1e-4f);
    EXPECT_NEAR(fx.attackSeconds() * 1000.0f, 1.24f, 0.005f);
    EXPECT_EQ(fx.gainLaw().ratioValue(), 4.0f);
    struct Case
    {
        int knob;
        // The threshold knob is not linear in decibels: a straight line between its ends would
        // give about -14.4 at 0.6, not -21.85. Mix stops rising at knob value 1, so 2.0 yields the
        // same target.
        float x, expected, tolerance; // as quoted
    } cases[] = {
        {FxComp::Threshold, 0.6f, -21.85f, 0.005f}, {FxComp::Threshold, 0.0f, -36.0f, 1e-6f},
        {FxComp::Threshold, 1.0f, -0.04f, 0.005f},  {FxComp::Mix, 0.0f, 0.0f, 0.0f},
        {FxComp::Mix, 1.0f, 1.0009f, 5e-5f},        {FxComp::Mix, 2.0f, 1.0009f, 5e-5f},
    };
    for (const auto& c : cases)
    {
        fx.setParameter(c.knob, c.x);
        // The knob is stored as given, even the 2.0 that the mix law limits.
        EXPECT_EQ(fx.getParameter(c.knob), c.x);
        const float got = c.knob == FxComp::Mix ? fx.mixTarget() : fx.gainLaw().threshold();
        EXPECT_NEAR(got, c.expected, c.tolerance) << c.knob << " " << c.x;
    }
}

TEST(StudioComp, TwelveDecibelsOverTheThresholdComeOutAsThree)
{
    RateScope rate(44100.0f);
    FxComp fx;
    fx.setParameter(FxComp::Mix, 1.0f);
    switchOn(fx);
    // The level is built from the effect's own threshold, so the test holds wherever the threshold
    // knob starts. At ratio 4, 12 dB over becomes 3 dB over, which is a reduction of 9 dB.
    const float in = static_cast<float>(std::pow(10.0, (fx.gainLaw().threshold() + 12.0) / 20.0));
    run(fx, constant(kSettle, in));
    // The detector settles about 0.05 dB under a steady input; at ratio 4 that moves the reduction by 0.04 dB.
    EXPECT_NEAR(20.0 * std::log10(fx.gainLaw().lastGain()), -9.0, 0.08);
}

TEST(StudioComp, MixZeroPassesTheDryInputTimesTheOutputGain)
{
    RateScope rate(44100.0f);
    FxComp fx;
    // Both knobs are set before switchOn because the comparison is exact from sample 0, which
    // leaves no room for a glide in mix or gain.
    fx.setParameter(FxComp::Mix, 0.0f);
    fx.setParameter(FxComp::OutputGain, 0.9f);
    switchOn(fx);
    const auto in = testsupport::uniformNoise(8192, 1.0f, 3);
    const auto out = run(fx, in);
    // A gain below 0.5 is over 6 dB of reduction; with an idle compressor, wet and dry would match
    // and the loop would prove nothing about the mix.
    EXPECT_LT(fx.gainLaw().lastGain(), 0.5f); // compressing hard all the while
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i] * fx.outputGain()) << i;
}

TEST(LevellingComp, ModeRatioAndFixedGain)
{
    RateScope rate(44100.0f);
    FxLA2AComp fx;
    struct Case
    {
        // The switch point lies just above 0.5, which still selects 2.5. The closing 0.3 shows
        // that the ratio also returns from 8.
        float mode, ratio;
    } modes[] = {{0.0f, 2.5f}, {0.5f, 2.5f}, {0.51f, 8.0f}, {1.0f, 8.0f}, {0.3f, 2.5f}};
    for (const auto& c : modes)
    {
        fx.setParameter(FxLA2AComp::Mode, c.mode);
        EXPECT_EQ(fx.gainLaw().ratioValue(), c.ratio) << c.mode;
    }
    EXPECT_NEAR(fx.gainLaw().threshold(), -8.0f, 1e-5f);
    EXPECT_NEAR(fx.levelTaper().targetGain(), 0.57383f, 5e-6f);
    // Peak reduction 0: threshold 0 dB, so anything below full scale passes doubled and tapered.
    fx.setParameter(FxLA2AComp::PeakReduction, 0.0f);
    // At 0.4 the input is about -7.96 dB, marginally over the -8 dB threshold checked above, so
    // this knob has to move before a gain of exactly 1 can be expected.
    EXPECT_EQ(fx.gainLaw().threshold(), 0.0f);
    switchOn(fx);
    const auto out = run(fx, constant(kSettle, 0.4f));
    EXPECT_EQ(fx.gainLaw().lastGain(), 1.0f);
    // The fixed gain is a factor of exactly 2: 0.4 x 2 x 0.57383 is about 0.45906, while 6 dB
    // taken literally (1.9953) would miss by about 0.001, far outside the tolerance.
    EXPECT_NEAR(out.back(), 0.4f * 2.0f * 0.57383f, 1e-5f);
}
} // namespace studio_comp_test
