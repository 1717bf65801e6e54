/*
 * Checks a chorus voice built on a slow delay line and the two effects that carry it, a two-mode
 * one and a two-depth one. The stage is first tested through static functions, for how many line
 * samples a host block moves and how the sweep is bent. The effects are then tested in two ways:
 * knob settings are read back as rates, swings and gain targets, and signals are played to show
 * how dry and delayed sound mix. Each effect is built after the sample rate is set and switched on
 * before audio runs, and level checks first play silence until the glides rest.
 */
#include "ModulationTestSupport.h"
#include "ORBA2/Modulation/BucketBrigadeStage.h"
#include "ORBA2/Modulation/FxSmallCloneChorusOrba2.h"
#include "ORBA2/Modulation/fxBossCE1ChorusOrba2.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bucket_brigade_chorus_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;

TEST(BucketBrigadeStage, LineRunsAtAQuarterOfTheHostRateAndNeverStalls)
{
    struct Case
    {
        float rate;
        int block, t;
    };
    // The counts fit block * 11025 / rate, rounded to nearest and never below one. 512 samples at
    // 48000 Hz give 117.6, so 118; one sample at 44100 Hz gives 0.25, which plain rounding would
    // turn into 0 and freeze the line.
    for (const Case& c : {Case{44100.0f, 512, 128}, Case{48000.0f, 512, 118}, Case{96000.0f, 512, 59},
                          Case{44100.0f, 1, 1}, Case{96000.0f, 4, 1}, Case{96000.0f, 1, 1}})
    {
        testsupport::RateScope rate(c.rate);
        EXPECT_EQ(BucketBrigadeStage::lineSamplesFor(c.block), c.t) << c.rate << " " << c.block;
    }
}

TEST(BucketBrigadeStage, WarpsBendTheSweepButKeepItsEnds)
{
    struct Case
    {
        BucketBrigadeStage::Warp warp;
        float middle;
    };
    // The Base2 middle is 2 * sqrt(2) - 3 = -0.1716: a power of two running from 1 to 2 over the
    // sweep, stretched back to -1..1, passes below zero at its centre.
    for (const Case& c : {Case{BucketBrigadeStage::Warp::None, 0.0f}, Case{BucketBrigadeStage::Warp::Slight, -0.00495f},
                          Case{BucketBrigadeStage::Warp::Base2, -0.1716f}})
    {
        // Single-precision powers: the ends within a few ulps.
        EXPECT_NEAR(BucketBrigadeStage::warped(c.warp, -1.0f), -1.0f, 1e-5f);
        EXPECT_NEAR(BucketBrigadeStage::warped(c.warp, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(BucketBrigadeStage::warped(c.warp, 0.0f), c.middle, 1e-4f);
    }
}

TEST(BucketBrigadeCE1, OneSampleBlocksKeepTheLineMoving)
{
    testsupport::RateScope rate(44100.0f);
    fxBossCE1ChorusOrba2 fx;
    fxdrive::switchOn(fx, 1);
    // An impulse in one-sample blocks: the line moves a sample each block, so
    // the echo returns about 220 blocks later instead of never.
    ChannelPointerDriver d(1, 1);
    std::vector<float> y;
    for (int i = 0; i < 2000; ++i)
    {
        d.in[0][0] = i == 0 ? 1.0f : 0.0f;
        d.run(fx);
        y.push_back(d.out[0][0]);
    }
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); }));
    float late = 0.0f;
    // Starting at block 150 leaves out the dry click at block 0 but stays ahead of the echo
    // expected near 220.
    for (size_t i = 150; i < y.size(); ++i)
        late = std::max(late, std::fabs(y[i]));
    EXPECT_GT(late, 1e-3f);
}

TEST(BucketBrigadeCE1, DefaultsAndModesSetSweepSwingAndGains)
{
    testsupport::RateScope rate(44100.0f);
    fxBossCE1ChorusOrba2 fx;
    EXPECT_TRUE(fx.chorusMode());
    EXPECT_NEAR(fx.rateHz(), 1.0999f, 1e-4f);
    EXPECT_FLOAT_EQ(fx.stage().swingGoal(), 0.0017f);
    EXPECT_FLOAT_EQ(fx.wetGainTarget(), 0.78f);
    EXPECT_NEAR(fx.sweepAmountTarget(), 0.2728f, 1e-4f);
    EXPECT_FLOAT_EQ(fx.allPassSweep().getRate(), 0.5f * fx.rateHz());
    EXPECT_EQ(fx.stage().sweep().getType(), 0);

    // Exactly one half is Vibrator: rate, swing and effect level follow.
    fx.setParameter(fxBossCE1ChorusOrba2::Mode, 0.5f);
    EXPECT_FALSE(fx.chorusMode());
    EXPECT_EQ(narrow(fx.getParameterText(fxBossCE1ChorusOrba2::Mode)), "Vibrator");
    // The knob has not moved since the defaults, only its span has: the tapered value 0.296 now
    // lies on 3 to 12 Hz and gives 5.67 Hz, where Chorus gave 1.1 Hz.
    EXPECT_NEAR(fx.rateHz(), 0.29624217f * 9.0f + 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fx.stage().swingGoal(), 0.0004f * 0.7f + 0.0001f);
    EXPECT_EQ(fx.stage().sweep().getType(), 1);
    EXPECT_EQ(fx.wetGainTarget(), 0.8f);
    EXPECT_EQ(fx.sweepAmountTarget(), 0.0f);
    // Just above one half must already be Chorus, which together with the check at 0.5 pins the
    // comparison as strict.
    fx.setParameter(fxBossCE1ChorusOrba2::Mode, 0.51f);
    EXPECT_EQ(narrow(fx.getParameterText(fxBossCE1ChorusOrba2::Mode)), "Chorus");
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxBossCE1ChorusOrba2::Mode),
              (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
}

TEST(BucketBrigadeCE1, VibratorWithoutEffectLevelGivesTheInputTimesTheLevel)
{
    testsupport::RateScope rate(48000.0f);
    fxBossCE1ChorusOrba2 fx;
    fx.setParameter(fxBossCE1ChorusOrba2::Mode, 0.0f);
    fx.setParameter(fxBossCE1ChorusOrba2::EffectLevel, 0.0f);
    fx.setParameter(fxBossCE1ChorusOrba2::OutputLevel, 0.6f);
    fxdrive::switchOn(fx, 1);
    runMono(fx, std::vector<float>(30000, 0.0f)); // the level glides (0.1 % a sample)
    // After 30000 steps the remaining gap would be 0.999^30000, practically nothing, so float
    // rounding decides the error. Near 0.6 a step under 2^-25, about 3e-8, is lost, and at a
    // thousandth of the gap per step that happens about 3e-5 from the target.
    EXPECT_NEAR(fx.levelNow(), 0.6f, 5e-5f);
    const auto x = testsupport::noise(4096, 8);
    const auto y = runMono(fx, x);
    for (size_t i = 0; i < x.size(); ++i)
        // The level's float glide stalls within 3e-5 of its target.
        ASSERT_NEAR(y[i], 0.6f * x[i], 3e-5f) << i;

    // Gliding to zero does not stall that way, because the float spacing shrinks along with the
    // value.
    fx.setParameter(fxBossCE1ChorusOrba2::OutputLevel, 0.0f);
    runMono(fx, std::vector<float>(30000, 0.0f));
    const auto quiet = runMono(fx, x);
    for (float v : quiet)
        ASSERT_LT(std::fabs(v), 1e-4f);
}

TEST(BucketBrigadeSmallClone, RateSetsSweepAndSwingAndLowHalvesIt)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float rate, depth, hz, swing;
    };
    // One tapered value a drives both results at full depth: 0.5 + 9a Hz and a swing of 0.002 -
    // 0.001a. At knob 0.5, a is about 0.158, giving 1.921 Hz and 0.001842. Low depth halves the
    // swing, and a Depth of exactly 0.5 still counts as Low.
    for (const Case& c :
         {Case{0.0f, 1.0f, 0.5f, 0.002f}, Case{1.0f, 1.0f, 9.5f, 0.001f}, Case{0.0f, 0.0f, 0.5f, 0.001f},
          Case{1.0f, 0.5f, 9.5f, 0.0005f}, Case{0.5f, 0.7f, 1.921f, 0.001842f}})
    {
        FxSmallCloneChorusOrba2 fx;
        fx.setParameter(FxSmallCloneChorusOrba2::Rate, c.rate);
        fx.setParameter(FxSmallCloneChorusOrba2::Depth, c.depth);
        EXPECT_NEAR(fx.rateHz(), c.hz, 1e-3f) << c.rate << " " << c.depth;
        EXPECT_EQ(fx.stage().sweep().getRate(), fx.rateHz());
        EXPECT_NEAR(fx.stage().swingGoal(), c.swing, 1e-6f) << c.rate << " " << c.depth;
        EXPECT_EQ(narrow(fx.getParameterText(FxSmallCloneChorusOrba2::Depth)), c.depth > 0.5f ? "High" : "Low");
    }
}

TEST(BucketBrigadeSmallClone, DryPassesAtUnityUntilTheLineReturns)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        testsupport::RateScope scope(rate);
        FxSmallCloneChorusOrba2 fx;
        fxdrive::switchOn(fx, 1);
        // The comparison below is exact, so nothing from the switching-on may be left in the line
        // to come back during the first 17 ms.
        fx.reset();
        // The line holds 18 ms at the least: before that the wet path carries silence.
        const int early = static_cast<int>(0.017f * rate);
        const auto x = testsupport::noise(early, 5);
        EXPECT_EQ(runMono(fx, x), x) << rate;
        // Later the chorus voice joins in.
        const auto more = testsupport::noise(4096, 6);
        // There is no reset in between: the noise of the first run is still in the line and
        // returns here.
        EXPECT_NE(runMono(fx, more), more) << rate;
    }
}
} // namespace bucket_brigade_chorus_test
