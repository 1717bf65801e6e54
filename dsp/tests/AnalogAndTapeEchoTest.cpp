#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/LibCommon.h"
#include "EchoTestSupport.h"
#include "ORBA2/Delay/FxDelayDM3Orba2.h"
#include "ORBA2/Delay/fxDelayEchoplexOrba2.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace analog_and_tape_echo_test
{
using fxdrive::ChannelPointerDriver;
using DM3 = FxDelayDM3Orba2;
using Echoplex = fxDelayEchoplexOrba2;

using echotest::narrow;

using EchoTest = echotest::SeededEchoTest;

using AnalogDelay = EchoTest;
using TapeEcho = EchoTest;

TEST_F(AnalogDelay, StartsSyncedAtADottedQuarter)
{
    DM3 fx;
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time)), "1/4d");
    EXPECT_EQ(narrow(fx.getParameterText(DM3::FreeTime)), "OFF");
    // 1/4d at 60 BPM: 0.375 of a whole note of 4 s.
    EXPECT_FLOAT_EQ(fx.targetDelay(), 1.5f * 44100.0f);
    EXPECT_EQ(fx.lineLength(), 397341);
    EXPECT_FLOAT_EQ(fx.echoLevel(),
                    0.1445363f * 0.1296f + 0.16335705f * 0.216f + 0.31467932f * 0.36f + 0.37623838f * 0.6f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.51f);
    fx.setParameter(DM3::Feedback, 1.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.85f); // the repeats die away
    EXPECT_EQ(fx.getParameterTypeAndValueList(DM3::FreeTime).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(DM3::Time).first, 0);
}

TEST_F(AnalogDelay, FreeTimeSpansThirtyToSixHundredMilliseconds)
{
    DM3 fx;
    fx.setParameter(DM3::FreeTime, 1.0f);
    struct Case
    {
        float x;
        double ms;
        const char* text;
    };
    for (const Case c : {Case{0.0f, 30.0, "30ms"}, Case{1.0f, 599.3, "600ms"}, Case{0.5f, 198.9, "199ms"}})
    {
        fx.setParameter(DM3::Time, c.x);
        // Tolerance: the expected times are given to a tenth of a millisecond.
        EXPECT_NEAR(fx.targetDelay() / 44.1, c.ms, 0.05) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(DM3::Time)), c.text);
    }
    // A value not set reads as it would once set; the switch by its own value.
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time, 0.0f)), "30ms");
    EXPECT_EQ(narrow(fx.getParameterText(DM3::FreeTime, 0.2f)), "OFF");
    fx.setParameter(DM3::FreeTime, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time, 0.0f)), "1/32");
}

TEST_F(AnalogDelay, LineFollowsHigherRatesOnly)
{
    DM3 fx;
    struct Step
    {
        float rate;
        int length;
    };
    // Back at 44100 Hz or below the line keeps what it had.
    for (const Step s : {Step{96000.0f, 864960}, Step{48000.0f, 432480}, Step{44100.0f, 432480}, Step{22050.0f, 432480},
                         Step{192000.0f, 432480}})
    {
        testsupport::RateScope at(s.rate);
        fx.fxOnSampleRateChanged();
        EXPECT_EQ(fx.lineLength(), s.length) << s.rate;
    }
}

TEST_F(AnalogDelay, EchoesComeLateDarkAndLeaveTheDryAlone)
{
    DM3 fx;
    fx.setParameter(DM3::FreeTime, 1.0f);
    fx.setParameter(DM3::Time, 0.0f); // 30 ms: 1323 samples
    fx.setBpm(120.0f);                // jumps to the time and clears the line
    ASSERT_EQ(fx.currentDelay(), fx.targetDelay());
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver drive(1, 4096);
    drive.in[0][0] = 1.0f;
    drive.run(fx);
    const std::vector<float>& out = drive.out[0];
    // Before the echo only the dry impulse, untouched.
    EXPECT_EQ(out[0], 1.0f);
    for (int i = 1; i < 1300; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    // The first echo sits at the delay (give or take the wander of a block).
    size_t loudest = 1300;
    for (size_t i = 1300; i < 2000; ++i)
        if (std::fabs(out[i]) > std::fabs(out[loudest]))
            loudest = i;
    // Tolerance: the loop's 1400 Hz low-pass and the voicing delay the echo's peak by a few samples.
    EXPECT_NEAR(static_cast<double>(loudest), 1323.0 + 8.0, 12.0);
    // The voicing's high-pass leaves no DC in the echoes: a step's echo settles back toward 0.
    DM3 stepFx;
    stepFx.setParameter(DM3::FreeTime, 1.0f);
    stepFx.setParameter(DM3::Time, 0.0f);
    stepFx.setBpm(120.0f);
    fxdrive::switchOn(stepFx, 1);
    ChannelPointerDriver steps(1, 44100);
    steps.in[0] = fxdrive::step(44100, 0.5f);
    steps.run(stepFx);
    EXPECT_NEAR(steps.out[0].back(), 0.5f, 1e-3f); // Tolerance: the echo's DC is filtered out
}

TEST_F(AnalogDelay, TempoChangeClearsTheEchoesAndJumps)
{
    DM3 fx;
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver drive(1, 44100);
    drive.in[0] = fxdrive::step(44100, 0.3f);
    for (int k = 0; k < 3; ++k)
        drive.run(fx);
    fx.setBpm(90.0f);
    EXPECT_FLOAT_EQ(fx.targetDelay(), 0.375f * 4.0f * 60.0f / 90.0f * 44100.0f);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay());
    // Only the voicing's ring-out of what was heard before remains; the line is empty.
    ChannelPointerDriver quiet(1, 8192);
    quiet.run(fx);
    for (size_t i = 2048; i < quiet.out[0].size(); ++i)
        ASSERT_LT(std::fabs(quiet.out[0][i]), 1e-5f) << i;
}

TEST_F(TapeEcho, DefaultsAndTimeRange)
{
    Echoplex fx;
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::TempoSync)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time)), "436ms");
    // Tolerances: the expected values are given to a tenth of a millisecond and three decimals of gain.
    EXPECT_NEAR(fx.targetDelay() / 44.1, 435.8, 0.05);
    EXPECT_NEAR(fx.feedbackTarget(), 0.754, 5e-4);
    fx.setParameter(Echoplex::Feedback, 1.0f);
    EXPECT_NEAR(fx.feedbackTarget(), 0.974, 5e-4);
    struct Case
    {
        float x;
        double ms;
    };
    for (const Case c : {Case{0.0f, 80.0}, Case{1.0f, 699.3}})
    {
        fx.setParameter(Echoplex::Time, c.x);
        EXPECT_NEAR(fx.targetDelay() / 44.1, c.ms, 0.05) << c.x;
    }
    fx.setParameter(Echoplex::InputLevel, 0.0f);
    EXPECT_NEAR(fx.inputGainTarget(), std::pow(10.0, -1.5), 1e-7);
    fx.setParameter(Echoplex::InputLevel, 1.0f);
    EXPECT_FLOAT_EQ(fx.inputGainTarget(), 1.0f);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Echoplex::TempoSync).first, 1);
}

TEST_F(TapeEcho, SyncedTimeFollowsTheTempo)
{
    Echoplex fx;
    fx.setParameter(Echoplex::TempoSync, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::TempoSync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time)), "1/4d");
    fx.setBpm(120.0f);
    EXPECT_EQ(fx.currentDelay(0), 0.75f * 44100.0f);
    EXPECT_EQ(fx.currentDelay(1), 0.75f * 44100.0f);
    // Exactly at the switch's middle the time and both texts agree: synced.
    fx.setParameter(Echoplex::TempoSync, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::TempoSync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time)), "1/4d");
    EXPECT_EQ(fx.targetDelay(), 0.75f * 44100.0f);
}

TEST_F(TapeEcho, SilenceStaysSilentThroughThePreamp)
{
    Echoplex fx;
    fx.setParameter(Echoplex::InputLevel, 1.0f);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 8192);
    drive.run(fx, 0.5f);
    for (const std::vector<float>& channel : drive.out)
        for (float v : channel)
            ASSERT_EQ(v, 0.0f);
}

// Two channels of a short burst, run long enough for the spread and echoes to settle.
std::vector<std::vector<float>> spreadRun(float spread, int channels)
{
    Echoplex fx;
    fx.setParameter(Echoplex::Time, 0.0f);
    fx.setParameter(Echoplex::Spread, spread);
    fx.setBpm(100.0f); // jumps to the 80 ms time
    fxdrive::switchOn(fx, channels);
    ChannelPointerDriver settle(channels, 20000);
    for (int k = 0; k < 2; ++k)
        settle.run(fx);
    ChannelPointerDriver drive(channels, 8000);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 400; ++i)
            drive.in[static_cast<size_t>(c)][static_cast<size_t>(i)] = 0.5f * std::sin(0.07f * i + c);
    drive.run(fx);
    return drive.out;
}

double energyAfter(const std::vector<float>& x, size_t from)
{
    double e = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        e += static_cast<double>(x[i]) * x[i];
    return e;
}

TEST_F(TapeEcho, SpreadMovesTheEchoesNeverTheDry)
{
    // The burst is over after 400 samples; what follows are echoes only.
    const auto right = spreadRun(1.0f, 2);
    // Tolerance: a float glide by 0.001 of the distance stalls about 3e-5 short of its target.
    EXPECT_LT(energyAfter(right[0], 400), 1e-7 * energyAfter(right[1], 400));
    EXPECT_GT(energyAfter(right[1], 400), 1e-2);
    const auto left = spreadRun(0.0f, 2);
    EXPECT_EQ(energyAfter(left[1], 400), 0.0);
    EXPECT_GT(energyAfter(left[0], 400), 1e-2);
    const auto middle = spreadRun(0.5f, 2);
    EXPECT_GT(energyAfter(middle[0], 400), 1e-2);
    EXPECT_GT(energyAfter(middle[1], 400), 1e-2);
    // The dry part of every output is the input itself.
    for (int i = 0; i < 400; ++i)
        EXPECT_FLOAT_EQ(right[0][static_cast<size_t>(i)], 0.5f * std::sin(0.07f * i)) << i;
}

TEST_F(TapeEcho, OneChannelIgnoresTheSpread)
{
    sharedrandom::seed(99);
    const auto a = spreadRun(0.0f, 1);
    sharedrandom::seed(99);
    const auto b = spreadRun(1.0f, 1);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_GT(energyAfter(a[0], 400), 1e-2);
}
} // namespace analog_and_tape_echo_test
