/*
 * Drives a multi-tap delay and its pattern functions, from knob value to tap time, level, pan and
 * sounding echo. The tests put a RateScope in place, build the effect, set knobs by number and
 * read the taps or texts back. Where sound matters, the effect is switched on and a
 * ChannelPointerDriver pushes blocks of samples through it. Small helpers invert the knob laws, so
 * a case can be written in milliseconds, tap counts or shape numbers.
 */
#include "ChannelPointerDriver.h"
#include "DelayTestSupport.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/FxMegaTapDelay.h"
#include "ORBA2/Delay/MegaTapPatterns.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mega_tap_delay_test
{
using Fx = FxMegaTapDelay;
using fxdrive::ChannelPointerDriver;

using delaytest::narrow;

// Knob 2 for a free total time in ms.
float totalTimeKnob(float ms)
{
    // Inverse of ms = 1 + 2499x, so knob 0 is 1 ms and knob 1 is 2500 ms. For 1000 ms it gives 999
    // / 2499 = 0.39976.
    return (ms - 1.0f) / 2499.0f;
}

// Knob 3 for n taps: int(39x + 1) = n, from the middle of the step.
float tapCountKnob(int n)
{
    // For n = 4 the knob is 3.5 / 39 = 0.0897, and 39x + 1 comes to 4.5, which truncates to 4.
    // Half a step on either side keeps float rounding from tipping into the neighbouring count.
    return (static_cast<float>(n) - 0.5f) / 39.0f;
}

// Shape codes: 0.001 steps.
float code(int k)
{
    return 0.001f * static_cast<float>(k);
}

// Ten even taps divide the default total into steps of 1250.5 / 10 = 125.05 ms, and the last tap
// falls on the total itself.
TEST(MegaTapDelay, NewInstanceHasTenEvenTaps)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    EXPECT_EQ(fx.getNumParameters(), 10);
    // Stops the test on a wrong count, because the loop below reads taps 0 to 9.
    ASSERT_EQ(fx.tapCount(), 10);
    EXPECT_FLOAT_EQ(fx.totalTimeMs(), 1250.5f);
    for (int k = 0; k < 10; ++k)
    {
        // Single-precision positions times the total: a thousandth of a ms.
        EXPECT_NEAR(fx.tapMs(k), 125.05 * (k + 1), 1e-3) << k;
        EXPECT_EQ(fx.tapLevel(k), 1.0f);
        EXPECT_EQ(fx.tapPan(k), 0.5f);
    }
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TotalTime)), "1250ms"); // 1250.5 printed to even
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TapCount)), "10");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::FreeTime)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TimePattern)), "Constant");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::PanPattern)), "Center");
}

TEST(MegaTapDelay, CountAndTotalTimeRanges)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    struct Case
    {
        int knob;
        float x;
        int taps;
        float totalMs;
    };
    // The cases share one effect, so their order matters: the first two see the default total of
    // 1250.5 ms, and the last two expect 40 taps because the second case left the count there.
    for (const Case c : {Case{Fx::TapCount, 0.0f, 1, 1250.5f}, Case{Fx::TapCount, 1.0f, 40, 1250.5f},
                         Case{Fx::TotalTime, 0.0f, 40, 1.0f}, Case{Fx::TotalTime, 1.0f, 40, 2500.0f}})
    {
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.tapCount(), c.taps);
        EXPECT_FLOAT_EQ(fx.totalTimeMs(), c.totalMs);
    }
    // Tap 39 is the fortieth, at 40 / 40 of the 2500 ms left by the last case.
    EXPECT_NEAR(fx.tapMs(39), 2500.0, 1e-3);
}

TEST(MegaTapDelay, TimePatterns)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    fx.setParameter(Fx::TapCount, tapCountKnob(4));
    fx.setParameter(Fx::TotalTime, totalTimeKnob(1000.0f));
    ASSERT_EQ(fx.tapCount(), 4);
    // The knob law is single precision: a few thousandths of a ms.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(fx.tapMs(k), 250.0 * (k + 1), 5e-3) << k;

    // "Increasing" follows the fast curve at amount 0 and the faster one at 1.
    float at0[4];
    float at1[4];
    megatap::positions(megatap::Shape::Increasing, 0.0f, 4, at0);
    megatap::positions(megatap::Shape::Increasing, 1.0f, 4, at1);
    // At u = 0.25 this gives about 0.428, so the first of four taps comes at 428 ms of 1000
    // instead of 250. At u = 1 it gives about 1.0009, so the last tap lands slightly past the
    // total.
    const auto fast = [](double u) {
        return 2.11527060954362 * u - 1.83435992861297 * u * u + 0.941062816522106 * u * u * u
               - 0.221074510317038 * u * u * u * u;
    };
    // At u = 0.25 this gives about 0.676, which moves the same first tap on to 676 ms.
    const auto faster = [](double u) {
        return 4.21980554357958 * u - 7.55416888963009 * u * u + 6.50488331731685 * u * u * u
               - 2.17069664375595 * u * u * u * u;
    };
    for (int i = 0; i < 4; ++i)
    {
        const double u = (i + 1) / 4.0;
        EXPECT_NEAR(at0[i], fast(u), 1e-6) << i;
        EXPECT_NEAR(at1[i], faster(u), 1e-6) << i;
    }
    EXPECT_GT(at0[0], 0.25f) << "rises fast";

    // Repeats the curve check through the knobs: the tap time must be the curve's position times
    // the 1000 ms total. The wider tolerance is in milliseconds, not in fractions of the total.
    fx.setParameter(Fx::TimePattern, code(1));
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TimePattern)), "Increasing");
    EXPECT_NEAR(fx.tapMs(0), 1000.0 * fast(0.25), 1e-2);
    fx.setParameter(Fx::TimeAmount, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TimeAmount)), "99");
    EXPECT_NEAR(fx.tapMs(0), 1000.0 * faster(0.25), 1e-2);
}

TEST(MegaTapDelay, LevelAndPanPatterns)
{
    // Expected levels of four taps at amount 0. They are not confined to 0 to 1: the up-down shape
    // reaches 1.5 on its third tap before it ends at 0.5, and the down-up shape touches 0.
    struct Case
    {
        megatap::Shape shape;
        float levels[4];
    };
    for (const Case& c : {Case{megatap::Shape::Constant, {1.0f, 1.0f, 1.0f, 1.0f}},
                          Case{megatap::Shape::Increasing, {0.25f, 0.5f, 0.75f, 1.0f}},
                          Case{megatap::Shape::Decreasing, {1.0f, 0.75f, 0.5f, 0.25f}},
                          Case{megatap::Shape::UpDown, {0.5f, 1.0f, 1.5f, 0.5f}},
                          Case{megatap::Shape::DownUp, {1.0f, 0.5f, 0.0f, 1.0f}}})
    {
        float got[4];
        megatap::levels(c.shape, 0.0f, 4, got);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.levels[i]) << static_cast<int>(c.shape) << " tap " << i;
    }
    // One tap sits at v = 0: fully left one way, fully right the other.
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    // Count knob 0 leaves a single tap, the case with no span between a first and a last tap.
    fx.setParameter(Fx::TapCount, 0.0f);
    fx.setParameter(Fx::PanPattern, code(1));
    EXPECT_EQ(fx.tapPan(0), 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::PanPattern)), "Left to Right");
    fx.setParameter(Fx::PanPattern, code(2));
    EXPECT_EQ(fx.tapPan(0), 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::PanPattern)), "Right to Left");
    // With 40 taps the right-to-left pan runs over its whole range, from 1 (right) at tap 0 to 0
    // (left) at tap 39.
    fx.setParameter(Fx::TapCount, 1.0f);
    EXPECT_FLOAT_EQ(fx.tapPan(39), 0.0f);
    EXPECT_FLOAT_EQ(fx.tapPan(0), 1.0f);
}

TEST(MegaTapDelay, EchoesCarryBothSidesByALinearPan)
{
    testsupport::RateScope rate(48000.0f);
    Fx fx;
    fx.setParameter(Fx::TapCount, tapCountKnob(4));
    fx.setParameter(Fx::TotalTime, totalTimeKnob(1000.0f));
    fxdrive::switchOn(fx, 2);
    // Comes after the knobs and the switch-on, so that the impulse is the first sample the effect
    // gets after the reset.
    fx.reset();
    // The fourth echo is due at sample 47999, so 49000 samples hold all four.
    ChannelPointerDriver drive(2, 49000);
    drive.in[0][0] = 1.0f; // left only
    drive.run(fx);
    EXPECT_EQ(drive.out[0][0], 1.0f) << "the dry signal passes at unity";
    // Each 250 ms tap (12000 samples) answers one sample early, half on each
    // side at the centre, times the echo level 0.8. Tolerance: the single-
    // precision time puts the read a few thousandths of a sample off.
    for (int k = 1; k <= 4; ++k)
    {
        // The expected indices run from 11999 for k = 1 to 47999 for k = 4. The impulse went in on
        // the left only, yet both outputs must show 1.0 x 0.8 x 0.5 = 0.4.
        const size_t at = static_cast<size_t>(12000 * k - 1);
        EXPECT_NEAR(drive.out[0][at], 0.4f, 2e-3f) << k;
        EXPECT_NEAR(drive.out[1][at], 0.4f, 2e-3f) << k;
    }
    // Mono: the tap takes the whole echo, whatever the pans.
    Fx mono;
    mono.setParameter(Fx::TapCount, tapCountKnob(4));
    mono.setParameter(Fx::TotalTime, totalTimeKnob(1000.0f));
    // Right to left puts the first tap fully right. If mono output followed the left side's pan
    // gain, this echo would be silent instead of 0.8.
    mono.setParameter(Fx::PanPattern, code(2));
    fxdrive::switchOn(mono, 1);
    mono.reset();
    // Long enough for the first echo at 11999 and no other, as the second is due at 23999.
    ChannelPointerDriver one(1, 13000);
    one.in[0][0] = 1.0f;
    one.run(mono);
    EXPECT_NEAR(one.out[0][11999], 0.8f, 2e-3f);
}

TEST(MegaTapDelay, RateChangeKeepsTapTimesInMilliseconds)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    // Tap 3 is the fourth of ten: 4 x 125.05 = 500.2 ms, or about 22059 samples at 44100 Hz and
    // 48019 at 96000 Hz.
    const float ms = fx.tapMs(3);
    EXPECT_NEAR(fx.tapDelay(3), ms * 44.1f, 0.01f);
    testsupport::RateScope faster(96000.0f);
    // The effect already exists when the rate changes, so it is told by this call. The
    // milliseconds must stay as they were while the delay in samples is worked out again.
    fx.fxOnSampleRateChanged();
    EXPECT_FLOAT_EQ(fx.tapMs(3), ms);
    EXPECT_NEAR(fx.tapDelay(3), ms * 96.0f, 0.01f);
}

TEST(MegaTapDelay, SlowSyncedWholeNoteReadsInsideTheLine)
{
    testsupport::RateScope rate(96000.0f);
    Fx fx;
    fx.setParameter(Fx::FreeTime, 0.0f);
    fx.setParameter(Fx::TotalTime, 1.0f);
    // A whole note is four beats, and at 30 BPM a beat lasts 2 s, which makes the 8000 ms checked
    // below.
    fx.setBpm(30.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TotalTime)), "1/1");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::FreeTime)), "ON");
    EXPECT_FLOAT_EQ(fx.totalTimeMs(), 8000.0f); // 768000 samples against a 264600-sample line
    // Few taps push the up-down shapes past the total time and below 0.
    fx.setParameter(Fx::TapCount, tapCountKnob(2));
    fx.setParameter(Fx::TimePattern, code(3));
    fx.setParameter(Fx::TimeAmount, 1.0f);
    fxdrive::switchOn(fx, 2);
    // The block is longer than the 264600-sample line, so writing wraps round while the taps are
    // being read.
    ChannelPointerDriver drive(2, 300000);
    drive.in = {fxdrive::step(300000, 0.5f), fxdrive::step(300000, -0.5f)};
    // Both patterns run on the same effect, so the second one starts with the line as the first
    // left it.
    for (float pattern : {code(3), code(4)})
    {
        fx.setParameter(Fx::TimePattern, pattern);
        drive.run(fx);
        for (const auto& channel : drive.out)
            for (float s : channel)
                ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(MegaTapDelay, MetersReportEachSideInDecibels)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    // Starts outside the meter's range of -20 to 6 dB, so a call that reports success without
    // writing would show up.
    float reading = 99.0f;
    // Sizes are in bytes: a meter delivers one 4-byte float, and index 2, just past the two
    // meters, has no data.
    EXPECT_EQ(fx.realtimeDataSize(Fx::LeftMeter), 4);
    EXPECT_EQ(fx.realtimeDataSize(Fx::RightMeter), 4);
    EXPECT_EQ(fx.realtimeDataSize(2), 0);
    EXPECT_FALSE(fx.getRealtimeData(Fx::LeftMeter, nullptr, 4));
    EXPECT_FALSE(fx.getRealtimeData(2, &reading, 4));
    ASSERT_TRUE(fx.getRealtimeData(Fx::LeftMeter, &reading, 4));
    EXPECT_EQ(reading, -20.0f) << "silence reads the bottom of the range";

    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 4410);
    // A step of 4.0 is 20 log10(4) = 12.04 dB, above the 6 dB ceiling, while 0.5 is -6.02 dB and
    // lies inside the range. Different sides show that the meters are kept apart.
    drive.in = {fxdrive::step(4410, 4.0f), fxdrive::step(4410, 0.5f)};
    drive.run(fx);
    ASSERT_TRUE(fx.getRealtimeData(Fx::LeftMeter, &reading, 4));
    EXPECT_EQ(reading, 6.0f) << "+12 dB is held at the top";
    ASSERT_TRUE(fx.getRealtimeData(Fx::RightMeter, &reading, 4));
    EXPECT_NEAR(reading, 20.0f * std::log10(0.5f), 0.1f) << "a 0.5 step settles at -6 dB";
}

TEST(MegaTapDelay, TypeListsAndProposedTexts)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    // Type 1 comes with the list of knob values to choose from, here off and on. The continuous
    // echo level reports type 0.
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::FreeTime), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::LevelPattern).second.size(), 5u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::PanPattern).second.size(), 3u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::EchoLevel).first, 0);
    // The value to print is passed in, and no knob has been set before these calls. The text must
    // therefore come from the argument: 39 x 1 + 1 = 40 taps, not the default 10.
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TapCount, 1.0f)), "40");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::TotalTime, 1.0f)), "2500ms");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::LevelPattern, code(4))), "DownUp");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::EchoLevel, 0.5f)), "5.0");
}
} // namespace mega_tap_delay_test
