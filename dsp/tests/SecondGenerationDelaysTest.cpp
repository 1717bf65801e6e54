/*
 * Drives the digital, ping-pong and reverse delays with impulses, noise and silence, and checks
 * where echoes land, how loud they are and when the lines are cleared. Delay times glide towards
 * their targets, so the echo tests call setBpm first, which makes the delay jump, and measure
 * afterwards. The impulse and echoWithin helpers then give an echo's amplitude and its fractional
 * position. The ping-pong delay also smooths its level, so its echo tests let it settle on silence
 * beforehand.
 */
#include "ChannelPointerDriver.h"
#include "Core/LibCommon.h"
#include "DelayTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Delay/FxDelayBasic.h"
#include "ORBA/Delay/FxPingPongDelay.h"
#include "ORBA/Delay/FxReverseDelay.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace second_generation_delays_test
{
using fxdrive::ChannelPointerDriver;

using delaytest::narrow;
using delaytest::runMono;

std::vector<float> impulse(size_t length)
{
    std::vector<float> x(length, 0.0f);
    x[0] = 1.0f;
    return x;
}

// Sum and centre of the signal within [from, to): an echo split over two
// neighbouring samples by a fractional delay keeps its sum and sits at its centre.
struct Echo
{
    double amplitude;
    double at;
};
// The range is half open and is cut at the end of the signal. With 0.3 at sample 100 and 0.4 at
// 101 the sum is 0.7 and the centre 70.4 / 0.7 = 100.57. A zero sum yields position -1. Two echoes
// in one range would merge, so callers place the borders between them.
Echo echoWithin(const std::vector<float>& y, size_t from, size_t to)
{
    double sum = 0.0, moment = 0.0;
    for (size_t k = from; k < to && k < y.size(); ++k)
    {
        sum += y[k];
        moment += static_cast<double>(k) * y[k];
    }
    return {sum, sum != 0.0 ? moment / sum : -1.0};
}

// ---- Digital delay ----

TEST(DigitalDelay, TextsAndShelf)
{
    testsupport::RateScope rate(44100.0f);
    FxDelayBasic fx;
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayBasic::Time)), "600ms");
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayBasic::Sync)), "OFF");
    FiltBiquad reference;
    reference.setHS(-18.0f, 1500.0f, 1.0f);
    EXPECT_EQ(fx.shelfCoeffs().b0, reference.coeffs().b0);
    EXPECT_EQ(fx.shelfCoeffs().a1, reference.coeffs().a1);

    struct Case
    {
        float x;
        const char* text;
    };
    // The knob gives 1 + 999 x knob in ms: 0.02 is 20.98 ms, shown as 21.0ms, and 0.6 is 600.4 ms,
    // which matches the 600ms above.
    for (const Case c : {Case{0.0f, "1.00ms"}, Case{0.02f, "21.0ms"}, Case{1.0f, "1000ms"}})
        EXPECT_EQ(narrow(fx.getParameterText(FxDelayBasic::Time, c.x)), c.text) << c.x;
    fx.setBpm(120.0f);
    // Sync is on at 0, not at 1. Time then picks a note row, and a quarter note at 120 BPM lasts
    // 0.5 s or 22050 samples.
    fx.setParameter(FxDelayBasic::Sync, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayBasic::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(FxDelayBasic::Time)), "1/4"); // row int(13 x 0.6) = 7
    EXPECT_NEAR(fx.targetDelay(), 0.5f * 44100.0f, 0.01f);
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxDelayBasic::Sync).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxDelayBasic::Time).first, 0);
}

// Time 0.1 is 100.9 ms, about 4449.7 samples. The echo sits at d - 1, shared between samples 4448
// and 4449, so its sum and centre are compared in place of single samples.
TEST(DigitalDelay, ImpulseGivesDryAndOneEchoOfTheLevel)
{
    testsupport::RateScope rate(44100.0f);
    FxDelayBasic fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(FxDelayBasic::Feedback, 0.0f);
    fx.setParameter(FxDelayBasic::Tone, 1.0f);
    fx.setParameter(FxDelayBasic::Level, 0.7f);
    fx.setParameter(FxDelayBasic::Time, 0.1f);
    fx.setBpm(100.0f); // a tempo change jumps the delay to its target
    const float d = fx.targetDelay();
    ASSERT_EQ(fx.currentDelay(), d);
    const std::vector<float> y = runMono(fx, impulse(3 * static_cast<size_t>(d)));
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    const Echo e = echoWithin(y, 1, y.size());
    // Tolerance: the flat shelf and the interpolation round in float.
    EXPECT_NEAR(e.amplitude, 0.7, 1e-4);
    EXPECT_NEAR(e.at, d - 1.0, 1e-2);
}

TEST(DigitalDelay, LevelZeroGivesTheInput)
{
    testsupport::RateScope rate(44100.0f);
    FxDelayBasic fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(FxDelayBasic::Level, 0.0f);
    fx.setParameter(FxDelayBasic::Time, 0.0f);
    const std::vector<float> in = testsupport::uniformNoise(20000, 0.5f, 3);
    EXPECT_EQ(runMono(fx, in), in);
}

TEST(DigitalDelay, InPlaceBlockAddsTheWrittenEchoesAgain)
{
    // The dry sum reads the input buffer after the echoes were written to it.
    testsupport::RateScope rate(44100.0f);
    FxDelayBasic fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(FxDelayBasic::Level, 0.0f);
    std::vector<float> buffer(512, 0.25f);
    float* p = buffer.data();
    fx.process(&p, &p, 512);
    for (float v : buffer)
        ASSERT_EQ(v, 0.0f);
}

// At 96000 and 88200 the length is 9.01 x rate. The 48000 length, 432480, is also expected for
// 44100, 22050 and 192000. The 88200 value is worked out in float so that it is truncated from the
// same product.
TEST(DigitalDelay, LineFollowsRatesAboveTheBase)
{
    testsupport::RateScope rate(96000.0f);
    FxDelayBasic fx;
    EXPECT_EQ(fx.lineLength(), 864960);
    struct Case
    {
        float rate;
        int length;
    };
    for (const Case c : {Case{48000.0f, 432480}, Case{44100.0f, 432480}, Case{22050.0f, 432480},
                         Case{192000.0f, 432480}, Case{88200.0f, static_cast<int>(88200.0f * 9.01f)}})
    {
        LibCommon::sampleRate = c.rate;
        fx.fxOnSampleRateChanged();
        EXPECT_EQ(fx.lineLength(), c.length) << c.rate;
    }
}

// High feedback and a short delay of about 485 samples leave the line full of sound, so whatever
// the tempo change failed to clear would show up in the silence that follows.
TEST(DigitalDelay, TempoChangeClearsTheLineAndJumps)
{
    testsupport::RateScope rate(44100.0f);
    FxDelayBasic fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(FxDelayBasic::Feedback, 0.9f);
    fx.setParameter(FxDelayBasic::Time, 0.01f);
    runMono(fx, testsupport::uniformNoise(30000, 0.5f, 5));
    fx.setParameter(FxDelayBasic::Sync, 0.0f);
    fx.setBpm(90.0f);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay());
    // Shorter than the new delay: the last echo before the change still feeds
    // the line once. The shelf keeps its state and rings out within a few
    // hundred samples (a 1500 Hz section), far below 1e-6 by sample 1000.
    const std::vector<float> y = runMono(fx, std::vector<float>(3000, 0.0f));
    for (size_t k = 1000; k < y.size(); ++k)
        ASSERT_LT(std::fabs(y[k]), 1e-6f) << k;
}

// Time 1 at 96 kHz is a delay of 96000 samples, where neighbouring floats lie 1/128 apart. A step
// of 5e-5 x distance drops below half of that once the distance is under about 78 samples.
TEST(DigitalDelay, GlideReachesItsTargetOnLongLines)
{
    // Near a long target a step of 5e-5 of the distance rounds away in float:
    // the delay must still arrive instead of stalling a few samples short.
    testsupport::RateScope rate(96000.0f);
    FxDelayBasic fx;
    fxdrive::switchOn(fx, 1);
    // Comes before Time is turned, so the jump lands on the default time and a real glide is left
    // to run.
    fx.setBpm(120.0f);
    fx.setParameter(FxDelayBasic::Time, 1.0f);
    const std::vector<float> silence(4096, 0.0f);
    for (int k = 0; k < 200 && fx.currentDelay() != fx.targetDelay(); ++k)
        runMono(fx, silence, 4096);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay());
}

// A whole note at 20 BPM lasts 12 s, or 1,152,000 samples at 96 kHz. The line holds 864,960, so
// the target is held at one less than its length.
TEST(DigitalDelay, SlowWholeNoteHeldInsideTheLine)
{
    testsupport::RateScope rate(96000.0f);
    FxDelayBasic fx;
    fx.setParameter(FxDelayBasic::Sync, 0.0f);
    fx.setParameter(FxDelayBasic::Time, 1.0f);
    fx.setBpm(20.0f);
    EXPECT_EQ(fx.targetDelay(), static_cast<float>(fx.lineLength() - 1));
}

// ---- Ping-pong ----

TEST(PingPongDelay, TimesAndTexts)
{
    testsupport::RateScope rate(44100.0f);
    FxPingPongDelay fx;
    EXPECT_EQ(narrow(fx.getParameterText(FxPingPongDelay::LeftTime)), "166ms");
    EXPECT_EQ(narrow(fx.getParameterText(FxPingPongDelay::RightTime)), "244ms");
    struct Case
    {
        float x;
        float samples;
    };
    // The range is 10 to 400 ms, as 10 + 390 x knob, so the texts above belong to knobs at 0.4
    // (166 ms) and 0.6 (244 ms).
    for (const Case c : {Case{0.0f, 441.0f}, Case{1.0f, 17640.0f}})
    {
        fx.setParameter(FxPingPongDelay::RightTime, c.x);
        EXPECT_NEAR(fx.targetDelay(1), c.samples, 0.01f) << c.x;
    }
    fx.setParameter(FxPingPongDelay::Sync, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(FxPingPongDelay::LeftTime)), "1/8t"); // row int(13 x 0.4) = 5
    EXPECT_EQ(narrow(fx.getParameterText(FxPingPongDelay::Sync)), "ON");
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxPingPongDelay::Sync).first, 1);
}

// Silence until the smoothed level has settled, then delays jumped to their targets.
void settle(FxPingPongDelay& fx, int pointers)
{
    fxdrive::switchOn(fx, pointers);
    ChannelPointerDriver quiet(pointers, 1024);
    // 40 x 1024 samples are about 40 time constants of the level smoothing. setBpm comes last to
    // put both delays on target, so callers set their knobs before calling settle.
    for (int k = 0; k < 40; ++k)
        quiet.run(fx);
    fx.setBpm(120.0f);
}

// The impulse enters on the left only. It sounds there after dl at 0.8, crosses to the right and
// sounds dr later at 0.4, then crosses back and returns on the left at 0.2, losing a factor of f
// at each crossing.
TEST(PingPongDelay, EchoesAlternateSidesWithCrossedFeedback)
{
    testsupport::RateScope rate(44100.0f);
    FxPingPongDelay fx;
    const float f = 0.5f;
    fx.setParameter(FxPingPongDelay::Feedback, f);
    fx.setParameter(FxPingPongDelay::Level, 0.8f);
    settle(fx, 2);
    const double dl = fx.targetDelay(0), dr = fx.targetDelay(1);
    ChannelPointerDriver drive(2, static_cast<int>(3 * dl + 2 * dr));
    drive.in[0][0] = 1.0f;
    drive.run(fx);
    const auto& left = drive.out[0];
    const auto& right = drive.out[1];
    EXPECT_FLOAT_EQ(left[0], 1.0f);
    // Tolerance: the settled level and float interpolation, well under 1e-3.
    const Echo first = echoWithin(left, 1, static_cast<size_t>(dl + 5));
    EXPECT_NEAR(first.amplitude, 0.8, 1e-3);
    EXPECT_NEAR(first.at, dl - 1.0, 1e-2);
    const Echo second = echoWithin(right, 1, static_cast<size_t>(dl + dr + 5));
    EXPECT_NEAR(second.amplitude, 0.8 * f, 1e-3);
    EXPECT_NEAR(second.at, dl - 1.0 + dr, 1e-2);
    const Echo third = echoWithin(left, static_cast<size_t>(dl + 5), static_cast<size_t>(2 * dl + dr + 5));
    EXPECT_NEAR(third.amplitude, 0.8 * f * f, 1e-3);
    EXPECT_NEAR(third.at, 2.0 * dl - 1.0 + dr, 1e-2);
}

// With one channel the two echoes are averaged, so they arrive at half the default level: 0.6 / 2
// = 0.3. The windows part at dl + 5, which relies on the left delay being the shorter one.
TEST(PingPongDelay, MonoBlockHearsTheMeanOfBothEchoes)
{
    testsupport::RateScope rate(44100.0f);
    FxPingPongDelay fx;
    fx.setParameter(FxPingPongDelay::Feedback, 0.0f);
    settle(fx, 1);
    const double dl = fx.targetDelay(0), dr = fx.targetDelay(1);
    ChannelPointerDriver drive(1, static_cast<int>(dr + 10));
    drive.in[0][0] = 1.0f;
    drive.run(fx);
    const auto& y = drive.out[0];
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    const Echo left = echoWithin(y, 1, static_cast<size_t>(dl + 5));
    const Echo right = echoWithin(y, static_cast<size_t>(dl + 5), y.size());
    EXPECT_NEAR(left.amplitude, 0.3, 1e-3);
    EXPECT_NEAR(left.at, dl - 1.0, 1e-2);
    EXPECT_NEAR(right.amplitude, 0.3, 1e-3);
    EXPECT_NEAR(right.at, dr - 1.0, 1e-2);
}

// One time constant from zero towards 0.6 reaches 0.6 x (1 - 1/e) = 0.38; the samples already run
// by switchOn take it somewhat higher, hence the wide bounds.
TEST(PingPongDelay, LevelFadesInAfterConstruction)
{
    testsupport::RateScope rate(44100.0f);
    FxPingPongDelay fx;
    EXPECT_EQ(fx.echoGain(), 0.0f);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver quiet(2, 1000);
    quiet.run(fx);
    // After 1000 more samples the gain has covered most, not all, of the way (time constant about 1000).
    EXPECT_GT(fx.echoGain(), 0.3f);
    EXPECT_LT(fx.echoGain(), 0.55f);
}

TEST(PingPongDelay, RateAndTempoChanges)
{
    testsupport::RateScope rate(96000.0f);
    FxPingPongDelay fx;
    EXPECT_EQ(fx.lineLength(), 864960);
    LibCommon::sampleRate = 44100.0f;
    fx.fxOnSampleRateChanged();
    // Going down to 44.1 kHz keeps the longer line here, whereas the digital delay returns to
    // 432480.
    EXPECT_EQ(fx.lineLength(), 864960);
    fx.setParameter(FxPingPongDelay::Sync, 0.0f);
    fx.setParameter(FxPingPongDelay::LeftTime, 1.0f);
    fx.setBpm(20.0f);
    EXPECT_EQ(fx.currentDelay(0), fx.targetDelay(0));
    EXPECT_EQ(fx.currentDelay(1), fx.targetDelay(1));
    EXPECT_LE(fx.targetDelay(0), static_cast<float>(fx.lineLength() - 1));
}

// ---- Reverse ----

TEST(ReverseDelay, LevelZeroGivesLowpassOfDryPlusDry)
{
    testsupport::RateScope rate(44100.0f);
    FxReverseDelay fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(FxReverseDelay::Level, 0.0f);
    // The low-pass runs over the input alone and the input is then added once more. Exact equality
    // needs the effect's own filter to be at rest, which the silence in switchOn leaves it.
    FiltOnePole reference;
    reference.setLPF(3500.0f);
    const std::vector<float> in = testsupport::uniformNoise(8192, 0.5f, 9);
    std::vector<float> expected(in.size());
    reference.process(in.data(), expected.data(), static_cast<int>(in.size()));
    for (size_t k = 0; k < in.size(); ++k)
        expected[k] += in[k];
    EXPECT_EQ(runMono(fx, in), expected);
}

TEST(ReverseDelay, LevelStartsAtHalfUntilApplied)
{
    testsupport::RateScope rate(44100.0f);
    FxReverseDelay fx;
    EXPECT_EQ(fx.getParameter(FxReverseDelay::Level), 0.6f);
    EXPECT_EQ(fx.levelGain(), 0.5f);
    // The rate change applies the stored parameters; until then the gain keeps its initial 0.5
    // although the knob already reads 0.6.
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.levelGain(), 0.6f);
    EXPECT_EQ(narrow(fx.getParameterText(FxReverseDelay::Time)), "640ms");
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay());
}

// Three milliseconds are 132.3 samples at 44.1 kHz, cut to 132, and 288 at 96 kHz. The shortest
// Time brings restarts often enough to collect at least ten fades within one second.
TEST(ReverseDelay, RestartsCrossFadeOverThreeMilliseconds)
{
    struct Case
    {
        float rate;
        int fade;
    };
    for (const Case c : {Case{44100.0f, 132}, Case{96000.0f, 288}})
    {
        testsupport::RateScope rate(c.rate);
        FxReverseDelay fx;
        fxdrive::switchOn(fx, 1);
        fx.setParameter(FxReverseDelay::Time, 0.0f);
        fx.setBpm(120.0f);
        float in = 0.1f, out = 0.0f;
        float* pi = &in;
        float* po = &out;
        std::vector<int> runs;
        int run = 0;
        for (int k = 0; k < static_cast<int>(c.rate); ++k)
        {
            fx.process(&pi, &po, 1);
            // Asked after every single-sample block. fading() is already false after the call that
            // plays the last sample, so 131 true answers plus that call make 132. A fade still
            // open when the loop ends is not recorded.
            if (fx.readout().fading())
                ++run;
            else if (run > 0)
            {
                // The call that ends a fade is its last sample.
                runs.push_back(run + 1);
                run = 0;
            }
        }
        ASSERT_GE(runs.size(), 10u);
        for (int r : runs)
            EXPECT_EQ(r, c.fade) << c.rate;
    }
}

TEST(ReverseDelay, TempoChangeClearsAndJumps)
{
    testsupport::RateScope rate(44100.0f);
    FxReverseDelay fx;
    fxdrive::switchOn(fx, 1);
    runMono(fx, testsupport::uniformNoise(20000, 0.5f, 4));
    fx.setParameter(FxReverseDelay::Sync, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(FxReverseDelay::Sync)), "ON");
    fx.setBpm(100.0f);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay());
    // Level goes to full after the clear, so that anything left in the line would be heard in the
    // silent run.
    fx.setParameter(FxReverseDelay::Level, 1.0f);
    fx.setParameter(FxReverseDelay::Feedback, 0.0f);
    // Only the dry path sounds: lowpass(silence) + silence, once the low-pass
    // (pole about 0.6) has rung out: below 1e-6 well within 100 samples.
    const std::vector<float> y = runMono(fx, std::vector<float>(4096, 0.0f));
    for (size_t k = 100; k < y.size(); ++k)
        ASSERT_LT(std::fabs(y[k]), 1e-6f) << k;
}
} // namespace second_generation_delays_test
