/*
 * Tests five modulation modules one by one (chorus, flanger, phaser, rotary and vibrato) and then
 * all together. Most tests compare what a knob sets, such as a text, delay in samples, rate or
 * gain, with worked-out values. The others switch a module on and run noise, a sine or a step
 * through it, checking that the output is finite, bounded or changed as the knob demands. Knobs
 * act on shared state inside a module, so the order in which a test sets them is often part of the
 * case.
 */
#include "ChannelPointerDriver.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Chorus.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Flanger.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Phaser.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Rotary.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Vibrato.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace modulation_first_set_modules_test
{
using fxdrive::ChannelPointerDriver;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// Runs `blocks` blocks of noise through both channels; the largest output magnitude.
float runNoise(FxCommon& fx, int pointers, int blocks, int samples = 512)
{
    // Effect state carries over from one call to the next, since the effect belongs to the caller.
    // The seed depends on block and channel, for example 7 and 107 in the first block, so the two
    // sides get different noise.
    ChannelPointerDriver drive(pointers, samples);
    float largest = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (size_t c = 0; c < drive.in.size(); ++c)
            drive.in[c] = testsupport::noise(samples, static_cast<unsigned>(7 + b + 100 * c));
        drive.run(fx);
        for (const auto& channel : drive.out)
            for (float v : channel)
            {
                // Needed besides the returned peak: std::max keeps its first argument when the
                // second is NaN, so a NaN would not show in the result.
                EXPECT_TRUE(std::isfinite(v));
                largest = std::max(largest, std::fabs(v));
            }
    }
    return largest;
}

TEST(ModulationFirstSetChorus, VoicesDelaysAndFeedback)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Chorus fx;
    using C = fxMivoMod1Chorus;
    // The wet scale falls as voices are added, from 0.76 for one to 0.53 for four. The fourth
    // voice has gain 0 until the last choice turns it on.
    struct Voices
    {
        float knob;
        const char* text;
        float wetScale;
        float lastVoiceGain;
    };
    for (const Voices v : {Voices{0.0f, "Voice 1", 0.76f, 0.0f}, Voices{0.001f, "Voice 1", 0.76f, 0.0f},
                           Voices{0.002f, "Voice 2", 0.66f, 0.0f}, Voices{0.003f, "Voice 3", 0.6f, 0.0f},
                           Voices{0.004f, "Voice 4", 0.53f, 1.0f}})
    {
        fx.setParameter(C::Voices, v.knob);
        EXPECT_EQ(narrow(fx.getParameterText(C::Voices)), v.text);
        EXPECT_FLOAT_EQ(fx.wetScale(), v.wetScale) << v.knob;
        EXPECT_EQ(fx.voiceGain(3), v.lastVoiceGain) << v.knob;
    }
    // The knob moves the main delay from 10 to 35 ms, and the voices keep fixed distances of 0, 2,
    // 6 and 16 ms from it.
    struct Delays
    {
        float knob;
        float ms[C::kVoices];
    };
    // Tolerance: a hundredth of a sample of single-precision seconds times the rate.
    for (const Delays d : {Delays{0.0f, {10.0f, 12.0f, 16.0f, 26.0f}}, Delays{1.0f, {35.0f, 37.0f, 41.0f, 51.0f}}})
    {
        fx.setParameter(C::Delay, d.knob);
        for (int k = 0; k < C::kVoices; ++k)
            EXPECT_NEAR(fx.targetDelay(k), d.ms[k] * 44.1f, 0.01f) << d.knob << " voice " << k;
    }
    fx.setParameter(C::Feedback, 1.0f);
    EXPECT_EQ(fx.feedbackGain(), 1.0f);
    fx.setParameter(C::Feedback, 0.0f);
    EXPECT_EQ(fx.feedbackGain(), 0.0f);
    // 80 ms at 44100 Hz.
    EXPECT_EQ(fx.lineLength(), 3528);
}

TEST(ModulationFirstSetChorus, DepthGrowsAsTheRateFallsUpToTheMainDelay)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Chorus fx;
    using C = fxMivoMod1Chorus;
    fx.setParameter(C::Sync, 0.0f);
    fx.setParameter(C::Depth, 1.0f);
    fx.setParameter(C::Rate, 1.0f);
    // 0.005 x 7 / sin(2 pi 6 / 44100) = 40.9 samples.
    EXPECT_NEAR(fx.depthSamples(), 40.94f, 0.05f);
    // Knob 7 applies the depth again: at 0.01 Hz the limit, the main delay less 10 samples.
    fx.setParameter(C::Rate, 0.0f);
    fx.setParameter(C::Delay, 0.0f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 441.0f - 10.0f);
    // The limit moves with the main delay: 35 ms is 1543.5 samples, which allows a depth of
    // 1533.5. The unlimited depth at 0.01 Hz would be over 24000.
    fx.setParameter(C::Delay, 1.0f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), fx.targetDelay(0) - 10.0f);
    EXPECT_FLOAT_EQ(fx.mainLfo().getDepth(), fx.depthSamples());
}

TEST(ModulationFirstSetChorus, SlowestDeepestSweepReadsInsideTheLine)
{
    // Voice 4 at the longest delay and the largest depth would reach past
    // the 80 ms line; every read is held inside it (the sanitizer build
    // checks the reads themselves).
    for (float sampleRate : {22050.0f, 44100.0f, 96000.0f})
    {
        testsupport::RateScope rate(sampleRate);
        fxMivoMod1Chorus fx;
        using C = fxMivoMod1Chorus;
        // These knobs combine into the furthest read. Voice 4 sits at 51 ms and the depth adds
        // almost 35 ms at 44100 Hz, about 86 ms in all against a line of 80.
        fx.setParameter(C::Voices, 0.004f);
        fx.setParameter(C::Delay, 1.0f);
        fx.setParameter(C::Depth, 1.0f);
        fx.setParameter(C::Sync, 0.0f);
        fx.setParameter(C::Rate, 0.0f);
        fx.setParameter(C::Feedback, 1.0f);
        fx.setParameter(C::DepthRate, 1.0f);
        fxdrive::switchOn(fx, 2);
        // Feedback 1 keeps the loop's samples within the loop rule's bound.
        EXPECT_LT(runNoise(fx, 2, 200), 60.0f) << sampleRate;
        // Runs a mono block on the same effect, with the stereo run's feedback still in its lines.
        EXPECT_LT(runNoise(fx, 1, 20), 60.0f) << sampleRate;
    }
}

TEST(ModulationFirstSetFlanger, DepthTextsAndThroughZero)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Flanger fx;
    using L = fxMivoMod1Flanger;
    struct Case
    {
        float knob;
        bool throughZero;
        const char* text;
    };
    // Through zero turns on only at the very end of the knob, between 0.9999 and 0.99995. Both
    // print as 10.0, so the words in the text are what tells them apart.
    for (const Case c : {Case{0.5f, false, "(Through Zero Off) 5.0"}, Case{0.9999f, false, "(Through Zero Off) 10.0"},
                         Case{0.99995f, true, "(Through Zero On) 10.0"}, Case{1.0f, true, "(Through Zero On) 10.0"}})
    {
        fx.setParameter(L::Depth, c.knob);
        EXPECT_EQ(fx.throughZero(), c.throughZero) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(L::Depth)), c.text) << c.knob;
    }
    // Through zero: the reference delay plus the target.
    fx.setParameter(L::Mode, 0.002f);
    // Wide mode at full delay has a target of 97.02 samples, so the depth becomes 30 + 97.02 =
    // 127.02.
    fx.setParameter(L::Delay, 1.0f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 30.0f + fx.targetDelay());
    // Below the switch point the depth is a share of the target: 0.5 x 0.95 x 97.02 = 46.1
    // samples. Narrow mode below uses 0.9 and its shorter target: 0.5 x 0.9 x 44.1 = 19.8.
    fx.setParameter(L::Depth, 0.5f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 0.5f * 0.95f * fx.targetDelay());
    fx.setParameter(L::Mode, 0.0f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 0.5f * 0.9f * fx.targetDelay());
}

TEST(ModulationFirstSetFlanger, ModesRangesAndRates)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Flanger fx;
    using L = fxMivoMod1Flanger;
    // In time, the narrow modes span 0.05 to 1 ms and the wide ones 0.5 to 2.2 ms. Positive and
    // negative modes share these ranges and differ in the sign.
    struct Mode
    {
        float knob;
        const char* name;
        float sign;
        float shortest; // samples at delay knob 0
        float longest;  // samples at delay knob 1
    };
    // Tolerance: single-precision seconds times the rate.
    for (const Mode m : {Mode{0.0f, "Positive Narrow Mode", 1.0f, 2.205f, 44.1f},
                         Mode{0.001f, "Positive Narrow Mode", 1.0f, 2.205f, 44.1f},
                         Mode{0.002f, "Positive Wide Mode", 1.0f, 22.05f, 97.02f},
                         Mode{0.003f, "Negative Narrow Mode", -1.0f, 2.205f, 44.1f},
                         Mode{0.004f, "Negative Wide Mode", -1.0f, 22.05f, 97.02f}})
    {
        // Set before the delay knob, because the mode decides which range that knob works in.
        fx.setParameter(L::Mode, m.knob);
        EXPECT_EQ(narrow(fx.getParameterText(L::Mode)), m.name);
        EXPECT_EQ(fx.polarity(), m.sign);
        fx.setParameter(L::Delay, 0.0f);
        EXPECT_NEAR(fx.targetDelay(), m.shortest, 1e-4f) << m.name;
        fx.setParameter(L::Delay, 1.0f);
        EXPECT_NEAR(fx.targetDelay(), m.longest, 1e-4f) << m.name;
    }
    fx.setParameter(L::Sync, 0.0f);
    struct Rate
    {
        float knob;
        float hz;
    };
    // The rate law has two halves that meet near 1 Hz: the lower one climbs from 0 to 0.9988 at
    // knob 0.5, the upper one goes on from 1 to 3.996.
    for (const Rate r : {Rate{0.0f, 0.0f}, Rate{0.5f, 0.9988f}, Rate{0.5001f, 1.0f}, Rate{1.0f, 3.996f}})
    {
        fx.setParameter(L::Rate, r.knob);
        EXPECT_NEAR(fx.rateHz(), r.hz, 0.002f) << r.knob;
    }
    EXPECT_EQ(fx.referenceDelay(), 30);
    EXPECT_EQ(fx.lineLength(), 264);
}

TEST(ModulationFirstSetFlanger, ResetRestoresTheLongRangeUntilDelayOrModeApply)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Flanger fx;
    using L = fxMivoMod1Flanger;
    fx.setParameter(L::Mode, 0.0f);
    fx.setParameter(L::Delay, 0.0f);
    EXPECT_NEAR(fx.targetDelay(), 2.205f, 1e-4f);
    // The knobs keep their values, but the target jumps from 2.205 to 97.02 samples, the long end
    // of the wide range. A test that needs another range must therefore set it after the reset.
    fx.reset();
    EXPECT_NEAR(fx.targetDelay(), 97.02f, 1e-3f);
    // Knob 7 alone works in the restored 0.5 to 2.2 ms range; knob 8 brings the mode's range back.
    fx.setParameter(L::Delay, 0.0f);
    EXPECT_NEAR(fx.targetDelay(), 22.05f, 1e-4f);
    fx.setParameter(L::Mode, 0.0f);
    EXPECT_NEAR(fx.targetDelay(), 2.205f, 1e-4f);
}

TEST(ModulationFirstSetFlanger, MonoDryIsTheReferenceTap)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Flanger fx;
    using L = fxMivoMod1Flanger;
    // Mix 0: the output is the dry signal alone, which in a mono block is the input 30 samples late.
    fx.setParameter(L::Mix, 0.0f);
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver drive(1, 4096);
    drive.in[0] = testsupport::noise(4096);
    // The first run gives the smoothed values time to settle, and the second run's output is the
    // one compared. Starting at sample 1000 also keeps j - 30 inside the same block.
    drive.run(fx);
    drive.run(fx);
    for (int j = 1000; j < 4096; ++j)
        ASSERT_NEAR(drive.out[0][static_cast<size_t>(j)], drive.in[0][static_cast<size_t>(j - 30)], 1e-5f) << j;
}

// The settled peak of a 50 Hz sine through a flanger at full mix with the
// swept tap held 2.2 samples behind the reference tap (narrow mode, delay 0,
// no sweep).
float sinePeak(float modeKnob)
{
    // Uses the sample rate of the calling test. The sine below is written for 44100 Hz.
    fxMivoMod1Flanger fx;
    using L = fxMivoMod1Flanger;
    // After the power switch: its reset restores the 2.2 ms range until knob 7 or 8 applies.
    fxdrive::switchOn(fx, 1);
    // Mode comes before delay, so that delay knob 0 means the narrow range's 2.205 samples.
    fx.setParameter(L::Mode, modeKnob);
    fx.setParameter(L::Mix, 1.0f);
    fx.setParameter(L::Depth, 0.0f);
    fx.setParameter(L::Delay, 0.0f);
    ChannelPointerDriver drive(1, 4410);
    float peak = 0.0f;
    for (int block = 0; block < 10; ++block)
    {
        // At 50 Hz a period is 882 samples, so 4410 samples hold exactly five. The sine can
        // restart at j = 0 in each block without a jump at the seam.
        for (int j = 0; j < 4410; ++j)
            drive.in[0][static_cast<size_t>(j)] =
                0.5f * std::sin(6.2831853f * 50.0f * static_cast<float>(j) / 44100.0f);
        drive.run(fx);
        // Only the tenth block counts. The nine before it, 0.9 s, let the glides and the switch-on
        // die away.
        if (block == 9)
            for (float v : drive.out[0])
                peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(ModulationFirstSetFlanger, NegativeModesCancelWhereTheTapsMeet)
{
    testsupport::RateScope rate(44100.0f);
    // The taps 2.2 samples apart differ by 2 pi 50 x 2.2 / 44100 = 1.6 % of
    // the sine: subtracted they all but cancel, added they double.
    const float added = sinePeak(0.0f);
    const float subtracted = sinePeak(0.003f);
    // The input peaks at 0.5, so more than 0.6 means the taps really add up. The difference is
    // about 1.6 % of one tap and the sum is twice one tap, a ratio of roughly 0.8 %, under the 2 %
    // allowed.
    EXPECT_GT(added, 0.6f);
    EXPECT_LT(subtracted, 0.02f * added);
}

TEST(ModulationFirstSetPhaser, StagesRatesAndSweep)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Phaser fx;
    using P = fxMivoMod1Phaser;
    // The number in the name is not the number of sections in use: 2, 4 and 6 stages run 4, 6 and
    // 8 sections, and only the 12-stage choice matches.
    struct Stage
    {
        float knob;
        const char* name;
        int sections;
        float wetScale;
    };
    for (const Stage s :
         {Stage{0.0f, "2 Stages", 4, 1.27f}, Stage{0.001f, "2 Stages", 4, 1.27f}, Stage{0.002f, "4 Stages", 6, 1.4f},
          Stage{0.003f, "6 Stages", 8, 1.46f}, Stage{0.004f, "12 Stages", 12, 1.59f}})
    {
        fx.setParameter(P::Stages, s.knob);
        EXPECT_EQ(narrow(fx.getParameterText(P::Stages)), s.name);
        EXPECT_EQ(fx.sectionsInUse(), s.sections);
        EXPECT_FLOAT_EQ(fx.wetScale(), s.wetScale);
    }
    fx.setParameter(P::Sync, 0.0f);
    fx.setParameter(P::Rate, 1.0f);
    EXPECT_NEAR(fx.rateHz(), 5.993f, 1e-3f);
    EXPECT_EQ(narrow(fx.getParameterText(P::Rate)), "6.0 Hz");
    fx.setParameter(P::Feedback, 1.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.7f);
    // Defaults: the sweep runs between -0.475 and -0.718.
    EXPECT_FLOAT_EQ(fx.sweepOffset(), -0.475f);
    // The depth is signed: about -0.243 added to the offset of -0.475 gives the far end of the
    // sweep.
    EXPECT_NEAR(fx.sweepOffset() + fx.sweepDepth(), -0.718f, 1e-3f);

    // Depth 0: the coefficient stays at the offset whatever the sweep does.
    fx.setParameter(P::Depth, 0.0f);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 1000);
    for (int b = 0; b < 5; ++b)
    {
        drive.run(fx);
        // Read after each block, so a sweep that still leaked into the coefficient would show as
        // it moves on.
        EXPECT_FLOAT_EQ(fx.lastCoefficient(), fx.sweepOffset());
    }
}

TEST(ModulationFirstSetPhaser, TempoChangeRestartsBothSweeps)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Phaser fx;
    fx.setParameter(fxMivoMod1Phaser::DepthRate, 1.0f);
    fxdrive::switchOn(fx, 2);
    // Gets both sweeps moving first. The two assertions that follow make sure the zeros after the
    // tempo change come from a restart and not from sweeps that never began.
    runNoise(fx, 2, 4);
    ASSERT_GT(fx.mainLfo().position(), 0);
    ASSERT_GT(fx.secondLfo().rateInUse(), 0.0f);
    fx.setBpm(90.0f);
    EXPECT_EQ(fx.mainLfo().position(), 0);
    EXPECT_EQ(fx.mainLfo().rateInUse(), 0.0f);
    EXPECT_EQ(fx.secondLfo().rateInUse(), 0.0f);
    EXPECT_FLOAT_EQ(fx.mainLfo().getDepth(), 1.0f);
    // The default note is a half: 0.5 x 4 beats x 60 / 90 = 1.333 s, or 0.75 Hz. The new rate can
    // be read at once, although the rates in use are still 0.
    EXPECT_NEAR(fx.rateHz(), 1.0f / (0.5f * 4.0f * 60.0f / 90.0f), 1e-5f);
}

TEST(ModulationFirstSetRotary, KnobsAndTapRange)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Rotary fx;
    using R = fxMivoMod1Rotary;
    // The drum turns at the horn's rate times the speed ratio, and the default ratio leaves it
    // standing. With the ratio at 0.5 it follows at half of 0.809 Hz, which is 0.4045.
    EXPECT_EQ(fx.drumRate(), 0.0f);
    EXPECT_NEAR(fx.hornRate(), 0.809f, 1e-6f);
    fx.setParameter(R::SpeedRatio, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(R::SpeedRatio)), "(Woofer/Horn Speed Ratio) 0.5");
    EXPECT_NEAR(fx.drumRate(), 0.4045f, 1e-6f);
    fx.setParameter(R::RotorRate, 1.0f);
    EXPECT_FLOAT_EQ(fx.hornRate(), 8.0f);
    EXPECT_FLOAT_EQ(fx.drumRate(), 4.0f);
    EXPECT_EQ(narrow(fx.getParameterText(R::Crossover)), "(Crossover Freq.) 800 Hz");
    fx.setParameter(R::Crossover, 1.0f);
    EXPECT_FLOAT_EQ(fx.crossoverHz(), 1200.0f);

    // The phases are the named angles in radians: 45 degrees is pi / 4 = 0.785. The steps are
    // uneven, since the last choice goes from 90 straight to 180 degrees.
    struct Mic
    {
        float knob;
        const char* name;
        float phase;
    };
    for (const Mic m :
         {Mic{0.0f, "Mic Position 1 (0 degree)", 0.0f}, Mic{0.002f, "Mic Position 2 (45 degree)", 0.78539819f},
          Mic{0.003f, "Mic Position 3 (90 degree)", 1.5707964f},
          Mic{0.004f, "Mic Position 4 (180 degree)", 3.1415927f}})
    {
        fx.setParameter(R::MicAngle, m.knob);
        EXPECT_EQ(narrow(fx.getParameterText(R::MicAngle)), m.name);
        EXPECT_FLOAT_EQ(fx.rightHornPhase(), m.phase);
    }

    // Full depth: tap 1 reads 22.05 -+ 21.61 samples back, inside the 220-sample line.
    fx.setParameter(R::Depth, 1.0f);
    EXPECT_NEAR(fx.tapBase(0) - fx.tapDepthSamples(), 0.44f, 0.005f);
    EXPECT_NEAR(fx.tapBase(0) + fx.tapDepthSamples(), 43.66f, 0.005f);
    // The furthest tap sits near 132.3 samples, and with the 21.61 of depth it reaches 153.9,
    // still short of the line's 220.
    EXPECT_NEAR(fx.tapBase(3) + fx.tapDepthSamples(), 153.9f, 0.05f);
    EXPECT_EQ(fx.lineLength(), 220);
    EXPECT_FLOAT_EQ(fx.modulationDepth(), 0.55f);
    fx.setParameter(R::Feedback, 1.0f);
    EXPECT_EQ(fx.feedbackGain(), 1.0f);
}

TEST(ModulationFirstSetRotary, DefaultsWithTheDrumStoppedRunFinite)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Rotary fx;
    // The speed ratio stays at its default, so the drum's rate is 0 while its depth is at full.
    fx.setParameter(fxMivoMod1Rotary::DrumDepth, 1.0f);
    fxdrive::switchOn(fx, 2);
    EXPECT_GT(runNoise(fx, 2, 100), 0.01f);
    // Carries on in mono with blocks of 37 samples, a length that is no power of two. The lower
    // bound shows that sound comes through and not just finite silence.
    EXPECT_GT(runNoise(fx, 1, 10, 37), 0.01f);
}

// The wave knob drives the drum, also after the switch-on (whose fade ends
// in a reset): two waves with the drum's depth up sound different.
TEST(ModulationFirstSetRotary, WaveKnobShapesTheDrumAfterTheSwitchOn)
{
    testsupport::RateScope rate(44100.0f);
    using R = fxMivoMod1Rotary;
    std::vector<std::vector<float>> outputs;
    for (int choice = 0; choice < 2; ++choice)
    {
        R fx;
        // Takes the wave codes from the knob's own list, so the test does not depend on fixed
        // numbers. It needs the first two entries.
        const auto waves = fx.getParameterTypeAndValueList(R::Wave).second;
        ASSERT_GE(waves.size(), 2u);
        fx.setParameter(R::Wave, waves[static_cast<size_t>(choice)]);
        fx.setParameter(R::DrumDepth, 1.0f);
        // Without a ratio above 0 the drum would stand still and the wave could not be heard.
        fx.setParameter(R::SpeedRatio, 0.5f);
        fxdrive::switchOn(fx, 2);
        ChannelPointerDriver drive(2, 512);
        std::vector<float> out;
        for (int b = 0; b < 40; ++b)
        {
            // The seed depends on the block alone, so both wave choices get identical input and a
            // difference in the output comes from the wave knob.
            for (size_t c = 0; c < drive.in.size(); ++c)
                drive.in[c] = testsupport::noise(512, static_cast<unsigned>(3 + b));
            drive.run(fx);
            out.insert(out.end(), drive.out[0].begin(), drive.out[0].end());
        }
        outputs.push_back(out);
    }
    // The difference is judged against the loudest sample of the first run, so the 1 % limit does
    // not depend on the output level.
    float largest = 0.0f, difference = 0.0f;
    for (size_t i = 0; i < outputs[0].size(); ++i)
    {
        largest = std::max(largest, std::fabs(outputs[0][i]));
        difference = std::max(difference, std::fabs(outputs[0][i] - outputs[1][i]));
    }
    // The drum swings the low band by up to 6 dB: far more than rounding.
    EXPECT_GT(difference, 0.01f * largest);
}

TEST(ModulationFirstSetVibrato, DepthVoicesAndMix)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Vibrato fx;
    using V = fxMivoMod1Vibrato;
    // 110.25 samples are 2.5 ms at 44100 Hz. Full depth is 108.045, or 98 % of that, which leaves
    // the sweep 2.205 samples short of zero delay.
    EXPECT_FLOAT_EQ(fx.centreDelay(), 110.25f);
    fx.setParameter(V::Depth, 1.0f);
    EXPECT_NEAR(fx.depthSamples(), 108.045f, 1e-4f);

    fx.setParameter(V::VoiceDelay, 0.0f);
    // The extra voices sit at 5, 9 and 19 ms. Converting to int drops the fraction, so 396.9 is
    // read at 396 and not at 397.
    const int read[] = {220, 396, 837};
    const float exact[] = {220.5f, 396.9f, 837.9f};
    for (int k = 0; k < V::kVoiceTaps; ++k)
    {
        EXPECT_NEAR(fx.voiceTapDelay(k), exact[k], 1e-3f) << k;
        EXPECT_EQ(static_cast<int>(fx.voiceTapDelay(k)), read[k]) << k;
    }
    fx.setParameter(V::Mix, 0.0f);
    // The mix target bottoms out at 0.00001 and does not reach 0.
    EXPECT_FLOAT_EQ(fx.mixTarget(), 0.00001f);
    fx.setParameter(V::Mix, 1.0f);
    EXPECT_FLOAT_EQ(fx.mixTarget(), 1.0f);

    // More voices bring a smaller wet scale, from 1 for one voice down to 0.5742 for four.
    struct Voices
    {
        float knob;
        const char* text;
        float wetScale;
    };
    for (const Voices v : {Voices{0.001f, "Voice 1", 1.0f}, Voices{0.002f, "Voice 2", 0.73f},
                           Voices{0.003f, "Voice 3", 0.676f}, Voices{0.004f, "Voice 4", 0.5742f}})
    {
        fx.setParameter(V::Voices, v.knob);
        EXPECT_EQ(narrow(fx.getParameterText(V::Voices)), v.text);
        EXPECT_FLOAT_EQ(fx.wetScale(), v.wetScale);
    }
    EXPECT_EQ(narrow(fx.getParameterText(V::DepthRate)), "0.0 Hz");
}

TEST(ModulationFirstSetVibrato, RateChangeKeepsTheSweepRunning)
{
    std::vector<float> positions;
    for (bool vibrato : {true, false})
    {
        testsupport::RateScope rate(44100.0f);
        std::unique_ptr<FxCommon> fx;
        if (vibrato)
            fx = std::make_unique<fxMivoMod1Vibrato>();
        else
            fx = std::make_unique<fxMivoMod1Chorus>();
        fxdrive::switchOn(*fx, 2);
        // Moves the sweep away from its start, so that a position of 0 afterwards can only mean a
        // restart.
        runNoise(*fx, 2, 3);
        // Nested inside the first scope, so the effect built at 44100 Hz now meets 48000. The call
        // that follows is how it learns of the change.
        testsupport::RateScope higher(48000.0f);
        fx->fxOnSampleRateChanged();
        // Both modules derive from MivoMod1Frame, which makes this downcast valid. The vibrato's
        // position is stored first and the chorus's second.
        positions.push_back(static_cast<float>(static_cast<MivoMod1Frame&>(*fx).mainLfo().position()));
    }
    // The vibrato's sweep runs on; the chorus starts its sweep over.
    EXPECT_GT(positions[0], 0.0f);
    EXPECT_EQ(positions[1], 0.0f);
}

TEST(ModulationFirstSetModules, FeedbackOneStaysBoundedAndBlocksDoNotAllocate)
{
    testsupport::RateScope rate(44100.0f);
    std::vector<std::unique_ptr<MivoMod1Frame>> modules;
    modules.push_back(std::make_unique<fxMivoMod1Chorus>());
    modules.push_back(std::make_unique<fxMivoMod1Flanger>());
    modules.push_back(std::make_unique<fxMivoMod1Phaser>());
    modules.push_back(std::make_unique<fxMivoMod1Rotary>());
    modules.push_back(std::make_unique<fxMivoMod1Vibrato>());
    for (auto& fx : modules)
    {
        // The frame's shared knob numbers let one loop set up five different modules.
        fx->setParameter(MivoMod1Frame::Knob9, 1.0f);
        fx->setParameter(MivoMod1Frame::Depth, 1.0f);
        fxdrive::switchOn(*fx, 2);
        // Blocks run before counting starts, so memory taken while the module gets going is not
        // counted.
        runNoise(*fx, 2, 2, 1024);
        ChannelPointerDriver drive(2, 1024);
        // The input vectors are allocated here, ahead of arm(), because the counter must see
        // nothing but the processing itself.
        drive.in[0] = fxdrive::step(1024, 1.0f);
        drive.in[1] = drive.in[0];
        alloc_counter::arm();
        // 200 blocks of 1024 samples are about 4.6 s of a constant input, time enough for a
        // growing feedback loop to pass the limit of 100.
        for (int b = 0; b < 200; ++b)
            drive.run(*fx);
        // The counter is stopped before the sample checks, so whatever those allocate stays out of
        // the count.
        EXPECT_EQ(alloc_counter::disarm(), 0);
        // The buffers hold the last block at this point, which is where a loop that keeps growing
        // would be loudest.
        for (const auto& channel : drive.out)
            for (float v : channel)
                ASSERT_LT(std::fabs(v), 100.0f);
    }
}
} // namespace modulation_first_set_modules_test
