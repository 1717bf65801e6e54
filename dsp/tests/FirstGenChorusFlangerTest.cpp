/*
 * These tests drive the chorus and flanger effects with impulses, noise and silence and compare
 * the outputs and internal sweep, delay and tone values with figures worked out by hand. Except
 * for the parameter-index test, each first pins the sample rate to 44100 Hz, because the expected
 * delays and periods are counted in samples at that rate. Tests that check audio set their
 * parameters, switch the effect on, let glides settle where the result depends on them, and only
 * then run the block they measure.
 */
#include "Common/Modulation/SweepCounter.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Modulation/FxChorusAnalog.h"
#include "Fx/Modulation/FxChorusCloner.h"
#include "Fx/Modulation/FxChorusTesk.h"
#include "Fx/Modulation/FxFlanger.h"
#include "ModulationTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace first_gen_chorus_flanger_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;

// Runs `samples` of silence through the effect in stereo blocks (glides settle).
void settle(FxCommon& fx, int samples)
{
    ChannelPointerDriver quiet(2, 512);
    // Whole blocks only, so the count rounds up: 40000 samples take 79 blocks, 40448 samples.
    for (int done = 0; done < samples; done += 512)
        quiet.run(fx);
}

TEST(FirstGenSweepCounter, RestartsAtEachPeriodBoundary)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float hz;
        int period;
    };
    // Each period is the rate divided by hz, for example 44100 / 0.08 = 551250 samples.
    for (const Case c : {Case{1.0f, 44100}, Case{3.0f, 14700}, Case{0.08f, 551250}})
    {
        SweepCounter counter;
        int restartedAt = -1;
        // The loop runs one step beyond the period so that a restart one sample late is reported
        // as period + 1; no restart by then leaves -1.
        for (int n = 1; n <= c.period + 1 && restartedAt < 0; ++n)
        {
            counter.advance(c.hz);
            // The position is read after the advance, so the counter's starting position is not
            // taken for a restart.
            if (counter.position() == 0)
                restartedAt = n;
        }
        EXPECT_EQ(restartedAt, c.period) << c.hz;
    }
}

// With no swing the wet signal is the input C = 0.0021 x rate samples late
// (92.61 at 44100 Hz), read between samples 92 and 93 by linear interpolation.
TEST(FirstGenChoruses, DepthZeroDelaysTheWetByTheCentre)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FxCommon>()> make;
        float mix;
        float toneHz; // 0: no tone filter
    };
    // The first case leaves Tone alone, so its corner of 8000 x 0.8 + 500 = 6900 Hz also pins the
    // default knob at 0.8. The second gives 2900 Hz.
    const std::vector<Case> cases = {
        {"ChorusAnalog",
         [] {
             auto fx = std::make_unique<FxChorusAnalog>();
             fx->setParameter(FxChorusAnalog::Depth, 0.0f);
             fx->setParameter(FxChorusAnalog::Mix, 0.8f);
             return fx;
         },
         0.8f, 8000.0f * 0.8f + 500.0f},
        {"ChorusAnalog at mix 0: the tone filter alone",
         [] {
             auto fx = std::make_unique<FxChorusAnalog>();
             fx->setParameter(FxChorusAnalog::Mix, 0.0f);
             fx->setParameter(FxChorusAnalog::Tone, 0.3f);
             return fx;
         },
         0.0f, 8000.0f * 0.3f + 500.0f},
        {"ChorusTesk Analog2",
         [] {
             auto fx = std::make_unique<FxChorusTesk>();
             fx->setParameter(FxChorusTesk::Depth, 0.0f);
             fx->setParameter(FxChorusTesk::Mix, 0.8f);
             fx->setParameter(FxChorusTesk::Voicing, 0.5f);
             return fx;
         },
         0.8f, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto fx = c.make();
        EXPECT_NEAR(static_cast<ChorusFrame&>(*fx).centre(), 92.61f, 1e-4f) << c.name;
        fxdrive::switchOn(*fx);
        ChannelPointerDriver d(2, 256);
        d.in[0] = fxdrive::impulse(256);
        d.in[1] = fxdrive::impulse(256);
        d.run(*fx);

        std::vector<float> expected(256, 0.0f);
        expected[0] = 1.0f;
        // The read point 92.61 lies 0.61 of the way from sample 92 to 93, so at mix 0.8 the two
        // get 0.8 x 0.39 = 0.312 and 0.8 x 0.61 = 0.488.
        expected[92] = c.mix * (1.0f - 0.61f);
        expected[93] = c.mix * 0.61f;
        if (c.toneHz > 0.0f)
        {
            // The filter runs over the dry impulse and the delayed copy together, so the expected
            // tone stage sits after the mix, not in the wet path alone.
            FiltOnePole tone;
            tone.setLPF(c.toneHz);
            tone.process(expected.data(), expected.data(), 256);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                // Tolerance: the centre's fraction 0.61 is formed in float.
                ASSERT_NEAR(d.out[static_cast<size_t>(ch)][static_cast<size_t>(i)], expected[static_cast<size_t>(i)],
                            1e-5f)
                    << c.name << " channel " << ch << " sample " << i;
    }
}

TEST(FirstGenChoruses, ClonerDepthSwitchTextAndStereoOutputs)
{
    testsupport::RateScope rate(44100.0f);
    FxChorusCloner fx;
    // 0.5 itself still belongs to "Low"; the switch turns over just above it.
    fx.setParameter(FxChorusCloner::DepthSwitch, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxChorusCloner::DepthSwitch)), "Low");
    fx.setParameter(FxChorusCloner::DepthSwitch, 0.51f);
    EXPECT_EQ(narrow(fx.getParameterText(FxChorusCloner::DepthSwitch)), "High");
    // Starts at the other value, so the check below passes only if the call really writes its
    // answer.
    FxCapability cap = FxCapabilityPerChannel;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);

    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 512);
    d.in[1] = testsupport::noise(512, 7);
    // A marker the effect should not produce: finding it in the right output would mean that
    // sample was never written.
    const float untouched = 123.0f;
    d.run(fx, untouched);
    // Left: silence in, silence out; right: its own input through its own line.
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_EQ(d.out[0][i], 0.0f) << i;
        ASSERT_NE(d.out[1][i], untouched) << i;
    }
    EXPECT_EQ(d.out[1][0], d.in[1][0]); // the wet copy is still in the line
    EXPECT_GT(fx.channel(1).sweep().position(), 0);
}

TEST(FirstGenChoruses, OneChannelLeavesTheRightStateAlone)
{
    testsupport::RateScope rate(44100.0f);
    FxChorusAnalog fx;
    // Switching on with one channel matters: a stereo run here would already move the right sweep
    // that must still read 0 below.
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver mono(1, 1000);
    mono.in[0] = testsupport::noise(1000, 3);
    mono.run(fx);
    EXPECT_GT(fx.channel(0).sweep().position(), 0);
    EXPECT_EQ(fx.channel(1).sweep().position(), 0);

    // Four channel pointers are not a stereo block either: only output 0 is written.
    ChannelPointerDriver four(4, 64);
    // 5.0 marks outputs 1 to 3, which must still hold it after the block.
    four.run(fx, 5.0f);
    for (size_t c = 1; c < 4; ++c)
        EXPECT_EQ(four.out[c][10], 5.0f) << c;
    EXPECT_EQ(fx.channel(1).sweep().position(), 0);
}

TEST(FirstGenChoruses, TeskTextsAndVoicingSwitch)
{
    testsupport::RateScope rate(44100.0f);
    FxChorusTesk fx;
    fx.setParameter(FxChorusTesk::Mix, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxChorusTesk::Mix)), "3.0");
    fx.setParameter(FxChorusTesk::Voicing, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(FxChorusTesk::Voicing)), "Analog2");
    EXPECT_FALSE(fx.voiced());

    // Mix 0 and "Analog2": the input unchanged; "Analog1": through the voice chain.
    fx.setParameter(FxChorusTesk::Mix, 0.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 512);
    d.in[0] = testsupport::noise(512, 11);
    d.in[1] = d.in[0];
    d.run(fx);
    // Exact equality, not a tolerance: at mix 0 the unvoiced path may not alter even the last bit.
    EXPECT_EQ(d.out[0], d.in[0]);
    EXPECT_EQ(d.out[1], d.in[1]);

    fx.setParameter(FxChorusTesk::Voicing, 0.51f);
    EXPECT_EQ(narrow(fx.getParameterText(FxChorusTesk::Voicing)), "Analog1");
    d.run(fx);
    EXPECT_NE(d.out[0], d.in[0]);
}

TEST(FirstGenChoruses, IndexPastTheLastChangesNothing)
{
    FxChorusAnalog fx;
    std::vector<float> before;
    for (int i = 0; i < FxChorusAnalog::Count; ++i)
        before.push_back(fx.getParameter(i));
    // The corner is derived from a knob, so it is compared separately from the stored values.
    const float tone = fx.toneHz();
    // Count is the first index beyond the valid ones, the nearest possible slip.
    fx.setParameter(FxChorusAnalog::Count, 0.0f);
    for (int i = 0; i < FxChorusAnalog::Count; ++i)
        EXPECT_EQ(fx.getParameter(i), before[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(fx.toneHz(), tone);
    EXPECT_EQ(fx.getNumParameters(), 4);
}

TEST(FirstGenFlanger, SwingSnapsOntoItsKnob)
{
    testsupport::RateScope rate(44100.0f);
    FxFlanger fx;
    EXPECT_EQ(fx.getParameter(FxFlanger::Depth), 0.6f);
    fxdrive::switchOn(fx);
    // The swing glides 0.05 % per sample from 0: within 1e-5 of 52.92 after about 31000 samples.
    settle(fx, 40000);
    // 44100 x 0.002 x 0.6 = 52.92, computed in double and then narrowed so that it can match
    // exactly. A glide that merely came close would fail here.
    EXPECT_EQ(fx.swingNow(), static_cast<float>(44100.0 * 0.002 * static_cast<double>(0.6f)));
    EXPECT_EQ(fx.swingNow(), fx.swingTarget());
}

// The feedback is always 0.6: an impulse comes back once per pass through
// the loop, each pass 0.6 of the one before (linear reads keep each pass's sum).
TEST(FirstGenFlanger, RepeatsDecayByTheFixedFeedback)
{
    testsupport::RateScope rate(44100.0f);
    FxFlanger fx;
    // Zero depth holds the delay still, so the passes come back at a constant spacing.
    fx.setParameter(FxFlanger::Depth, 0.0f);
    fx.setParameter(FxFlanger::Mix, 1.0f);
    fxdrive::switchOn(fx);
    settle(fx, 4096); // the mix glides to 1
    ChannelPointerDriver d(2, 600);
    d.in[0] = fxdrive::impulse(600);
    d.run(fx);
    const double centre = 0.0021 * 44100.0;
    double previous = 0.0;
    // Each window is ten samples wide: pass 1 covers 88 to 97, around the echo at 92 and 93, and
    // pass 5 covers 463 to 472, still inside the 600-sample block. The dry impulse at 0 falls
    // outside them all.
    for (int pass = 1; pass <= 5; ++pass)
    {
        // The loop is one sample longer than the line: the feedback takes the previous wet sample.
        const auto from = static_cast<size_t>(std::floor(pass * (centre + 1.0)) - 5.0);
        // Summed rather than peak-picked, since each interpolated read spreads the echo over more
        // samples and lowers its peak.
        double sum = 0.0;
        for (size_t i = from; i < from + 10; ++i)
            sum += d.out[0][i];
        // The first echo has not yet been through the feedback, so its sum is 1; the next ones run
        // 0.6, 0.36, 0.216 and 0.1296.
        if (pass == 1)
            EXPECT_NEAR(sum, 1.0, 1e-4) << pass;
        else
            EXPECT_NEAR(sum / previous, FxFlanger::kFeedback, 1e-3) << pass;
        previous = sum;
    }
}
} // namespace first_gen_chorus_flanger_test
