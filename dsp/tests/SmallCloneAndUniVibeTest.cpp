/*
 * Checks a chorus and two generations of a vibrato effect, partly through the targets and gains
 * they expose and partly through rendered audio. Each test fixes the rate at 44.1 kHz before
 * building an effect, because the expected delays and rates depend on it. Tests that render first
 * switch on or settle the effect, then feed it seeded noise through a driver or runMono, so runs
 * are repeatable. Where a test needs empty history or a mix at zero, reset follows that warm-up.
 */
#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxSmallCloneChorus.h"
#include "ORBA/Modulation/FxUnivoxUniVibe.h"
#include "ORBA2/Modulation/FxUnivoxUniVibeOrba2.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace small_clone_and_uni_vibe_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;

TEST(SmallCloneChorus, FirstTenMillisecondsGiveOneFifthOfTheInput)
{
    testsupport::RateScope rate(44100.0f);
    FxSmallCloneChorus fx;
    // Order matters: the reset after switching on empties the delay lines, and leftover sound in
    // them would break the exact ratio below.
    fxdrive::switchOn(fx, 2);
    fx.reset();
    // No voice reaches written input before 10 ms (12 ms - 2 ms): dry share 0.1, doubled.
    ChannelPointerDriver d(2, 441);
    // Each channel gets its own noise, so a channel that leaked into the other would show. The 441
    // samples are exactly 10 ms.
    d.in[0] = testsupport::noise(441, 1);
    d.in[1] = testsupport::noise(441, 2);
    d.run(fx);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < 441; ++i)
            ASSERT_FLOAT_EQ(d.out[c][i], 0.2f * d.in[c][i]) << c << " " << i;
}

TEST(SmallCloneChorus, LowKeepsTheRateAndSwingsFourTenthsAsFar)
{
    testsupport::RateScope rate(44100.0f);
    FxSmallCloneChorus fx;
    // A reference into the effect, so later knob changes are seen through it without fetching it
    // again.
    const stereoChorusCore& core = fx.chorusCore();
    EXPECT_NEAR(core.rateTarget(0), 0.2045447f, 1e-6f);
    EXPECT_NEAR(core.rateTarget(1), 0.02045447f, 1e-7f);
    // The depth is in samples: 88.2 is 2 ms at 44.1 kHz. Low gives 0.4 * 88.2 = 35.28, or 0.8 ms.
    EXPECT_FLOAT_EQ(core.depthTarget(0), 88.2f);
    EXPECT_EQ(narrow(fx.getParameterText(FxSmallCloneChorus::Depth)), "High");
    fx.setParameter(FxSmallCloneChorus::Depth, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxSmallCloneChorus::Depth)), "Low");
    EXPECT_FLOAT_EQ(core.depthTarget(0), 35.28f);
    EXPECT_FLOAT_EQ(core.depthTarget(1), 35.28f);
    EXPECT_NEAR(core.rateTarget(0), 0.2045447f, 1e-6f);
    // The lines' voices: 22/24 ms and 12/14 ms.
    EXPECT_FLOAT_EQ(core.voiceDelay(0, 1), 0.024f * 44100.0f);
    // The first index picks the line and the second the voice; 12 ms is 529.2 samples.
    EXPECT_FLOAT_EQ(core.voiceDelay(1, 0), 0.012f * 44100.0f);
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxSmallCloneChorus::Depth),
              (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
}

TEST(UniVibe, HalfwayModeIsChorusInBothGenerations)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibe second;
    FxUnivoxUniVibeOrba2 third;
    struct Case
    {
        float value;
        bool chorus;
    };
    // The values 0.4999 and 0.5 pin the threshold: exactly half already counts as chorus.
    for (const Case& c : {Case{0.0f, false}, Case{0.4999f, false}, Case{0.5f, true}, Case{1.0f, true}})
    {
        second.setParameter(FxUnivoxUniVibe::Mode, c.value);
        third.setParameter(FxUnivoxUniVibeOrba2::Mode, c.value);
        EXPECT_EQ(second.chorusMode(), c.chorus) << c.value;
        EXPECT_EQ(third.chorusMode(), c.chorus) << c.value;
        const char* text = c.chorus ? "CHORUS" : "VIBRATO";
        EXPECT_EQ(narrow(second.getParameterText(FxUnivoxUniVibe::Mode)), text);
        EXPECT_EQ(narrow(third.getParameterText(FxUnivoxUniVibeOrba2::Mode)), text);
        // CHORUS lifts the third generation's output by 3 dB.
        EXPECT_FLOAT_EQ(third.outputGain(), c.chorus ? 1.41253757f : 1.0f);
    }
}

TEST(UnivoxUniVibe, IntensitySetsThrobAndFeedback)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibe fx;
    EXPECT_FLOAT_EQ(fx.sweepHz(), 4.6f);
    fx.setParameter(FxUnivoxUniVibe::Intensity, 0.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.25f);
    // At zero intensity the input gain ignores the sweep position. At full it runs from 0.6 to 1.6
    // as the position goes from -1 to 1, which makes the throb.
    for (float c : {-1.0f, 0.0f, 1.0f})
        EXPECT_FLOAT_EQ(fx.inputGain(c), 1.6f) << c;
    fx.setParameter(FxUnivoxUniVibe::Intensity, 1.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.6f);
    EXPECT_FLOAT_EQ(fx.inputGain(-1.0f), 0.6f);
    EXPECT_FLOAT_EQ(fx.inputGain(1.0f), 1.6f);
}

TEST(UnivoxUniVibe, SweepStaysBetweenItsCoefficientLimits)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibe fx;
    fxdrive::switchOn(fx, 1);
    // Both start outside the expected range of -0.4 to -0.15, on the far side, so the first
    // reading replaces them.
    float lowest = 0.0f, highest = -1.0f;
    ChannelPointerDriver d(1, 64);
    d.in[0] = testsupport::noise(64, 3);
    // 4.6 Hz: a second holds several sweeps.
    for (int k = 0; k < 700; ++k)
    {
        // 700 blocks of 64 samples last 1.016 s, or about 4.7 sweeps, with one coefficient read
        // per block.
        d.run(fx);
        lowest = std::min(lowest, fx.lastCoefficient());
        highest = std::max(highest, fx.lastCoefficient());
    }
    // Block ends sample the sweep coarsely: within 0.01 of its ends.
    EXPECT_NEAR(lowest, -0.4f, 0.01f);
    EXPECT_NEAR(highest, -0.15f, 0.01f);
    // The tolerance above would accept a slight overshoot; these two bounds do not.
    EXPECT_GE(lowest, -0.4f);
    EXPECT_LE(highest, -0.15f);
}

TEST(UnivoxUniVibe, ChorusLeavesTheCallersInputsAlone)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibe fx, inPlace;
    // Both effects go through the same steps, so their states match when the outputs are compared.
    for (FxUnivoxUniVibe* f : {&fx, &inPlace})
    {
        f->setParameter(FxUnivoxUniVibe::Mode, 1.0f);
        modtest::settle(*f);
    }
    ChannelPointerDriver d(2, 2048);
    d.in[0] = testsupport::noise(2048, 4);
    d.in[1] = testsupport::noise(2048, 5);
    const auto before = d.in;
    d.run(fx);
    EXPECT_EQ(d.in, before);
    EXPECT_NE(d.out[0], d.in[0]);
    // And with the outputs as the inputs, the output is the same.
    auto x = before;
    float* chans[2] = {x[0].data(), x[1].data()};
    IFxCommon::ProcessParam param;
    param.iChannels = 2;
    param.iSamples = 2048;
    // Inputs and outputs share the same buffers, so an effect that overwrote a sample before its
    // last read would give a different result.
    param.ppInputs = chans;
    param.ppOutputs = chans;
    inPlace.process(param);
    EXPECT_EQ(x, d.out);
}

TEST(UnivoxUniVibeOrba2, SpeedZeroSweepsAtHalfTheLowestSpeed)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibeOrba2 fx;
    EXPECT_FLOAT_EQ(fx.speedHz(), 4.5025f);
    fx.setParameter(FxUnivoxUniVibeOrba2::Speed, 0.0f);
    EXPECT_FLOAT_EQ(fx.sweep().getRate(), 0.0025f);
    EXPECT_EQ(fx.sweep().getType(), 1);
    // VIBRATO: the mix goes to the all-pass signal alone; CHORUS: to a(x) / 2 + 1/2.
    EXPECT_EQ(fx.mixTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fx.sweepOffset(), 0.042f);
    fx.setParameter(FxUnivoxUniVibeOrba2::Mode, 1.0f);
    EXPECT_FLOAT_EQ(fx.sweepOffset(), 0.04f);
    // The chorus target works out at about 0.754, so some dry signal stays in the mix.
    EXPECT_NEAR(fx.mixTarget(), 0.5f + 0.5f * 0.5082944f, 1e-6f);
}

TEST(UnivoxUniVibeOrba2, AfterAResetTheOutputStartsDryAndGlidesToTheMix)
{
    testsupport::RateScope rate(44100.0f);
    FxUnivoxUniVibeOrba2 fx;
    fx.setParameter(FxUnivoxUniVibeOrba2::Mode, 1.0f);
    // Brings the mix to its target first; otherwise a zero after the reset would prove nothing.
    modtest::settle(fx, 1);
    fx.reset();
    EXPECT_EQ(fx.mixNow(), 0.0f);
    const auto x = testsupport::noise(8, 2);
    const auto y = runMono(fx, x);
    // One 1 % step of the mix: the first sample is all but the input times the gain.
    EXPECT_NEAR(y[0], x[0] * 1.41253757f, 0.02f * std::fabs(x[0]) + 1e-6f);
    // The glide advances on silence too; after 2048 samples 0.99^2048, about 1e-9, of the gap
    // remains.
    runMono(fx, std::vector<float>(2048, 0.0f));
    EXPECT_NEAR(fx.mixNow(), fx.mixTarget(), 1e-5f);
}
} // namespace small_clone_and_uni_vibe_test
