/*
 * Drives fxMivoDelayStandard from outside and compares what it does with worked numbers. Some
 * tests set knobs through setParameter and read back derived values and display texts; others push
 * blocks through a ChannelPointerDriver and examine the output samples. Where a test fixes the
 * sample rate, its RateScope is declared before the effect, so the effect is built at that rate.
 * Tests that need the delay settled on an exact length call setBpm last, after the knobs and
 * switchOn, because a tempo change moves the delay to its target at once instead of gliding there.
 */
#include "ChannelPointerDriver.h"
#include "Core/DenormalGuard.h"
#include "Core/LibCommon.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pedal_delay_standard_test
{
using P = PedalDelayFrame;
using fxdrive::ChannelPointerDriver;

std::string narrow(const std::wstring& w)
{
    // Each wide character is cut down to one char by itself, which holds for the plain ASCII texts
    // compared here but not for wider characters.
    return std::string(w.begin(), w.end());
}

// The "audio" knob curve, as the pedal computes it.
float audio(float u)
{
    // At u = 1 the coefficients add up to about 0.9988, so this curve stays just below unity,
    // while Hold gives exactly 1. HoldAndTempoChanges compares one value without tolerance, so the
    // float type and the order of the terms matter.
    return 0.37623838f * u + 0.31467932f * u * u + 0.16335705f * u * u * u + 0.1445363f * u * u * u * u;
}

// Knob value that selects entry k of the time mode: 0 is TIME, 1 plain notes, 2 dotted, 3
// triplets.
float modeCode(int k)
{
    return ampchoice::codeValue(k);
}

TEST(PedalDelayStandard, TimeKnobInTimeMode)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayStandard fx;
    struct Case
    {
        float x;
        double ms;
        const char* text;
    };
    // Tolerance: the mapping is single precision, so a tenth of a millisecond.
    for (const Case c : {Case{0.0f, 1.0, "1.00ms"}, Case{0.5f, 586.2, "586ms"}, Case{0.6f, 826.5, "827ms"},
                         Case{1.0f, 3000.0, "3000ms"}, Case{0.9998f, 2958.0, nullptr}})
    {
        fx.setParameter(P::Time, c.x);
        // Dividing samples by 44.1 gives milliseconds at 44100 Hz. The case just below full travel
        // expects 2958 ms against 3000 ms at the stop, so the last 0.0002 of the knob is a jump;
        // that case has no text and gets the wider 1 ms tolerance.
        EXPECT_NEAR(fx.targetDelay() / 44.1, c.ms, c.text ? 0.1 : 1.0) << c.x;
        if (c.text)
        {
            EXPECT_EQ(narrow(fx.getParameterText(P::Time)), c.text) << c.x;
        }
    }
    EXPECT_EQ(narrow(fx.getParameterText(P::TimeMode)), "TIME");
}

TEST(PedalDelayStandard, NoteModesFollowTheTempo)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayStandard fx;
    fx.setBpm(120.0f);
    struct Case
    {
        int mode;
        float x;
        const char* name;
        double seconds;
    };
    // At 120 BPM a quarter lasts 0.5 s. From that, 1/32 is 0.5 / 8 = 0.0625 s, a dotted eighth
    // 0.25 * 1.5 = 0.375 s, and a triplet eighth 0.25 * 2 / 3 = 0.1667 s. The tolerance of 1e-5 s
    // is under half a sample.
    for (const Case c : {Case{1, 0.5f, "1/4", 0.5}, Case{1, 0.1f, "1/32", 0.0625}, Case{1, 0.9f, "1/1", 2.0},
                         Case{2, 0.5f, "1/8d", 0.375}, Case{3, 0.5f, "1/8t", 0.1666667}})
    {
        fx.setParameter(P::TimeMode, modeCode(c.mode));
        fx.setParameter(P::Time, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(P::Time)), c.name);
        EXPECT_NEAR(fx.targetDelay() / 44100.0, c.seconds, 1e-5) << c.name;
    }
    EXPECT_EQ(narrow(fx.getParameterText(P::TimeMode)), "TRIP");

    // Storing the mode re-applies the time at once.
    fx.setParameter(P::Time, 0.5f);
    // The knob was stored at 0.5 while the triplet mode was on. Only the mode is written here, so
    // the 586 ms below must come from reading that same knob value by the TIME mapping.
    fx.setParameter(P::TimeMode, modeCode(0));
    EXPECT_NEAR(fx.targetDelay() / 44.1, 586.2, 0.1);
    EXPECT_EQ(narrow(fx.getParameterText(P::Time)), "586ms");
}

TEST(PedalDelayStandard, EveryNoteRowIsReachedAndRoundTrips)
{
    // The 16 rows go in threes per note length: plain at 3k, triplet at 3k + 1, dotted at 3k + 2.
    // Row 9 is 1/4, row 7 is 1/8t and row 8 is 1/8d; the last row, 15, is 1/1 and has a plain form
    // only. So plain notes split the knob in six and the other two modes in five. The cuts tested
    // are lower edges, which belong to the range they open.
    int expectedNote[] = {0, 3, 6, 9, 12, 15};
    const float noteCuts[] = {0.0f, 0.16f, 0.32f, 0.48f, 0.64f, 0.8f};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(P::noteRow(P::Mode::Note, noteCuts[k]), expectedNote[k]);
    const float cuts[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(P::noteRow(P::Mode::Dotted, cuts[k]), 3 * k + 2);
        EXPECT_EQ(P::noteRow(P::Mode::Triplet, cuts[k]), 3 * k + 1);
    }
    // The row handed on as k / 15 picks row k again.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(MivoDelayDelayBPM::rowOf(static_cast<float>(k) / 15.0f), k);
}

TEST(PedalDelayStandard, ImpulseComesBackAsTheHiCutResponse)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    fxMivoDelayStandard fx;
    fx.setParameter(P::Feedback, 0.0f);
    fx.setParameter(P::Mix, 1.0f);
    fx.setParameter(P::TimeMode, modeCode(1));
    fx.setParameter(P::Time, 0.5f);
    fxdrive::switchOn(fx, 1);
    fx.setBpm(120.0f); // T = 22050 samples, jumped to at once
    ASSERT_EQ(fx.targetDelay(), 22050.0f);
    // Pole of a one-pole low-pass with its corner at 14983.9 Hz, about 0.1183. Its impulse
    // response is (1 - p) * p^k, so the echo should read about 0.8817, 0.1043, 0.0123 and so on.
    // With feedback at 0 and mix at 1 nothing else reaches the output. The first echo sample lands
    // at index 22049, one before T.
    const double p = std::exp(-2.0 * M_PI * 14983.9 / 44100.0);
    EXPECT_NEAR(fx.hiCutPole(), 0.118, 5e-4);

    ChannelPointerDriver drive(1, 22100);
    drive.in[0] = fxdrive::impulse(22100);
    drive.run(fx);
    const std::vector<float>& y = drive.out[0];
    for (int i = 0; i < 22049; ++i)
        ASSERT_EQ(y[static_cast<size_t>(i)], 0.0f) << i;
    // Tolerance: the pole is a float design, so about 1e-5 of relative error.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(y[static_cast<size_t>(22049 + k)], (1.0 - p) * std::pow(p, k), 1e-5) << k;
}

TEST(PedalDelayStandard, HoldAndTempoChanges)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayStandard fx;
    EXPECT_FLOAT_EQ(fx.feedbackGain(), audio(0.6f));
    fx.setParameter(P::Hold, 1.0f);
    EXPECT_EQ(fx.feedbackGain(), 1.0f);
    // Hold overrides the feedback knob without losing it: this write changes nothing audible yet,
    // and shows up as audio(0.1) once Hold is released.
    fx.setParameter(P::Feedback, 0.1f);
    EXPECT_EQ(fx.feedbackGain(), 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(P::Hold)), "On");
    fx.setParameter(P::Hold, 0.0f);
    EXPECT_EQ(fx.feedbackGain(), audio(0.1f));
    EXPECT_EQ(narrow(fx.getParameterText(P::Hold)), "Off");

    // Echoes in the line, then a tempo change (even to the same tempo) clears them.
    fx.setParameter(P::Time, 0.0f); // 1 ms
    fx.setParameter(P::Mix, 1.0f);
    fxdrive::switchOn(fx, 1);
    fx.setBpm(60.0f);
    ChannelPointerDriver drive(1, 20);
    drive.in[0] = fxdrive::step(20, 0.5f);
    drive.run(fx);
    fx.setBpm(60.0f);
    EXPECT_EQ(fx.currentDelay(0), fx.targetDelay());
    drive.in[0] = std::vector<float>(20, 0.0f);
    drive.run(fx);
    for (float v : drive.out[0])
        EXPECT_EQ(v, 0.0f);
}

TEST(PedalDelayStandard, BadTemposAndLongNotesStayInsideTheLine)
{
    {
        testsupport::RateScope rate(44100.0f);
        fxMivoDelayStandard fx;
        fx.setParameter(P::TimeMode, modeCode(1));
        fx.setBpm(100.0f);
        const float t = fx.targetDelay();
        for (float bad : {0.0f, -5.0f})
        {
            fx.setBpm(bad);
            EXPECT_EQ(fx.bpm(), 100.0f);
            EXPECT_EQ(fx.targetDelay(), t);
        }
        // 6.01 s at 44100 Hz is 265041 samples; the line grows with the rate, to 576960 at 96000
        // Hz.
        EXPECT_EQ(fx.lineLength(), 265041);
    }
    testsupport::RateScope rate(96000.0f);
    DenormalGuard noDenormals;
    fxMivoDelayStandard fx;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.lineLength(), static_cast<int>(6.01 * 96000.0));
    // The 3 s TIME range fits at 96 kHz.
    fx.setParameter(P::Time, 1.0f);
    EXPECT_EQ(fx.targetDelay(), 3.0f * 96000.0f);
    // "1/1" at 20 BPM asks for 12 s: held to the line.
    fx.setParameter(P::TimeMode, modeCode(1));
    fx.setParameter(P::Time, 1.0f);
    fxdrive::switchOn(fx, 2);
    fx.setBpm(20.0f);
    // 12 s at 96000 Hz would be 1152000 samples, twice the line. The target is held to 576959, the
    // last index of the line, and the noise run below reads at that extreme.
    EXPECT_EQ(fx.targetDelay(), static_cast<float>(fx.lineLength() - 1));
    ChannelPointerDriver drive(2, 4096);
    drive.in[0] = testsupport::noise(4096);
    drive.in[1] = testsupport::noise(4096, 9);
    drive.run(fx);
    for (const auto& channel : drive.out)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
}

TEST(PedalDelayStandard, HeldLoopStaysFiniteForAMinute)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    fxMivoDelayStandard fx;
    fx.setParameter(P::Hold, 1.0f);
    fx.setParameter(P::HiCut, 0.0f);
    fx.setParameter(P::Time, 0.0f);
    fx.setParameter(P::DriveSwitch, 1.0f);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 4410);
    drive.in[0] = testsupport::uniformNoise(4410, 1.0f, 3);
    float peak = 0.0f;
    // 600 blocks of 4410 samples at 44100 Hz make 60 s, while the 1 ms loop goes round at a gain
    // of exactly 1.
    for (int block = 0; block < 600; ++block)
    {
        // Every value becomes 0.5 plus half of a value read from channel 0, which is rewritten in
        // place. A sample at 0 goes to 0.5, then 0.75, so the input turns one-sided and climbs
        // toward a steady 1, a heavy load for a loop that does not decay.
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < 4410; ++i)
                drive.in[c][i] = 0.5f + 0.5f * drive.in[0][(i * 7 + static_cast<size_t>(block)) % 4410];
        drive.run(fx);
        for (const auto& channel : drive.out)
            for (float v : channel)
            {
                // This check has to come before the max: comparing with NaN is false, so std::max
                // would keep the old peak and hide it.
                ASSERT_TRUE(std::isfinite(v)) << block;
                peak = std::max(peak, std::fabs(v));
            }
    }
    // The line holds +-8; mix, hi-cut and shelves add no more than a few times that.
    EXPECT_LT(peak, 40.0f);
    EXPECT_EQ(fx.recoveredBlocks(), 0);
}

// Wet output on: which pointers carry dry and echoes, by how many the engine passed.
TEST(PedalDelayStandard, WetOutputFormsFollowThePointerCount)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    const int n = 200;
    // With 4 pointers the outputs are left dry, left echoes, right dry, right echoes, and the two
    // inputs come in on the first two pointers. With 2 they are dry and echoes of one signal. With
    // 1 both share the single output.
    for (int pointers : {4, 2, 1})
    {
        fxMivoDelayStandard fx;
        fx.setParameter(P::Feedback, 0.0f);
        fx.setParameter(P::Mix, 0.6f); // dry and echoes both at unity
        fx.setParameter(P::Time, 0.0f);
        fx.setParameter(P::WetOutput, 1.0f);
        fxdrive::switchOn(fx, pointers);
        fx.setBpm(60.0f); // T = 44.1 samples, jumped to at once
        ChannelPointerDriver drive(pointers, n);
        drive.in[0] = fxdrive::impulse(n);
        if (pointers == 4)
        {
            drive.in[1] = fxdrive::impulse(n);
            // The right input differs from the left in sign and size, so swapped sides or a mix of
            // the two would show in the checks.
            for (float& v : drive.in[1])
                v *= -2.0f;
        }
        drive.run(fx, 99.0f);
        // Tolerance on the dry samples: mix 0.6 reaches the dry law as 0.6f widened, a float step below 1.
        const auto& out = drive.out;
        auto echoEnergy = [&](const std::vector<float>& y) {
            double e = 0.0;
            // The dry impulse sits at sample 0 and the echo arrives near sample 44, so summing
            // from 40 on counts echoes only.
            for (int i = 40; i < n; ++i)
                e += std::fabs(y[static_cast<size_t>(i)]);
            return e;
        };
        SCOPED_TRACE(pointers);
        if (pointers == 4)
        {
            EXPECT_NEAR(out[0][0], 1.0f, 1e-6f);
            EXPECT_NEAR(out[2][0], -2.0f, 2e-6f);
            EXPECT_EQ(echoEnergy(out[0]), 0.0);
            EXPECT_EQ(out[1][0], 0.0f);
            EXPECT_GT(echoEnergy(out[1]), 0.5);
            // Tolerance: the right echoes are the left ones times -2 up to float rounding.
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(out[3][static_cast<size_t>(i)], -2.0f * out[1][static_cast<size_t>(i)], 1e-6f);
        }
        else if (pointers == 2)
        {
            EXPECT_NEAR(out[0][0], 1.0f, 1e-6f);
            EXPECT_EQ(echoEnergy(out[0]), 0.0);
            EXPECT_GT(echoEnergy(out[1]), 0.5);
        }
        else
        {
            EXPECT_NEAR(out[0][0], 1.0f, 1e-6f);
            EXPECT_GT(echoEnergy(out[0]), 0.5);
        }
    }
}

TEST(PedalDelayStandard, MixLawAndTexts)
{
    fxMivoDelayStandard fx;
    struct Case
    {
        float x, wet, dry;
    };
    // Wet rises as x / 0.6 and stays at 1 from there; dry stays at 1 up to 0.6 and then falls as
    // (1 - x) / 0.4. At 0.5 wet is 0.8333, at 0.8 dry is 0.2 / 0.4 = 0.5, and at 0.6 both are at
    // unity.
    for (const Case c : {Case{0.0f, 0.0f, 1.0f}, Case{0.5f, 0.8333333f, 1.0f}, Case{0.6f, 1.0f, 1.0f},
                         Case{0.8f, 1.0f, 0.5f}, Case{1.0f, 1.0f, 0.0f}})
    {
        fx.setParameter(P::Mix, c.x);
        EXPECT_NEAR(fx.wetGain(), c.wet, 1e-6f) << c.x;
        EXPECT_NEAR(fx.dryGain(), c.dry, 1e-6f) << c.x;
    }
    EXPECT_EQ(fx.getNumParameters(), 13);
    EXPECT_EQ(narrow(fx.getParameterText(P::Treble)), "0dB");
    fx.setParameter(P::Bass, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(P::Bass)), "12dB");
    EXPECT_EQ(narrow(fx.getParameterText(P::DriveSwitch)), "Drive Off");
    EXPECT_EQ(narrow(fx.getParameterText(P::Feedback)), "6.0");
    fx.setParameter(P::HiCut, 1.0f);
    // The hi-cut knob closes as it goes up: full travel puts the corner at 1500 Hz, a pole of
    // about 0.808. This test sets no rate of its own, so the figure counts on 44100 Hz being in
    // force.
    EXPECT_NEAR(fx.hiCutPole(), std::exp(-2.0 * M_PI * 1500.0 / 44100.0), 1e-5);
    fx.setParameter(99, 1.0f); // past the last knob: ignored
    // Starts from the other value, so a call that left it untouched would fail the check.
    FxCapability cap = FxCapabilityPerChannel;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
}
// The harness drives two channels switched on; this covers one channel, on and off.
TEST(PedalDelayStandard, OneChannelOnAndOffStaysFiniteWithoutAllocating)
{
    DenormalGuard noDenormals;
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        testsupport::RateScope scope(rate);
        fxMivoDelayStandard fx;
        fx.fxOnSampleRateChanged();
        fx.setParameter(P::DriveSwitch, 1.0f);
        fx.setParameter(P::Hold, 1.0f);
        fx.setParameter(P::WetOutput, 1.0f);
        for (bool on : {false, true})
        {
            // A new effect starts switched off.
            if (on)
                fx.powerOn(true);
            int block = 0;
            for (int samples : {1, 7, 64, 512, 1000, 4096, 4096})
            {
                // The driver, its noise and the input copy are all made before the counter is
                // armed, so only allocations during the run are counted.
                ChannelPointerDriver drive(1, samples);
                drive.in[0] = testsupport::uniformNoise(samples, 1.0f, static_cast<unsigned>(samples));
                // Only the fourth block, 512 samples long, gets a NaN. When switched on, its own
                // output goes unchecked, but the blocks of 1000 and 4096 after it must be finite
                // again.
                const bool poisoned = block++ == 3;
                if (poisoned)
                    drive.in[0][5] = std::numeric_limits<float>::quiet_NaN();
                const std::vector<float> in = drive.in[0];
                alloc_counter::arm();
                drive.run(fx);
                EXPECT_EQ(alloc_counter::disarm(), 0) << samples;
                for (size_t i = 0; i < in.size(); ++i)
                {
                    // Switched off, each finite sample must come out bit for bit. The NaN is left
                    // out because it never compares equal, even to itself.
                    if (!on && std::isfinite(in[i]))
                    {
                        ASSERT_EQ(drive.out[0][i], in[i]) << "switched off passes the input";
                    }
                    if (on && !poisoned)
                    {
                        ASSERT_TRUE(std::isfinite(drive.out[0][i])) << rate << " " << samples << " " << i;
                    }
                }
            }
        }
        // Finite input plays again after the non-finite block.
        ChannelPointerDriver drive(1, 2048);
        drive.in[0] = testsupport::uniformNoise(2048, 0.5f, 5);
        // The second run overwrites the output of the first, so the peak is taken from the second
        // alone. It must exceed 0.1 because an effect that had fallen silent would also pass the
        // finite checks.
        drive.run(fx);
        drive.run(fx);
        float peak = 0.0f;
        for (float v : drive.out[0])
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << rate;
    }
}
} // namespace pedal_delay_standard_test
