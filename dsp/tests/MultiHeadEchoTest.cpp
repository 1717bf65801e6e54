/*
 * Tests two multi-head echoes: Tape with three heads, and Drum with two sides of four heads each.
 * Most tests set knobs and read back the texts, delay targets, gains and feedback that follow at
 * once, without running audio. The others switch the effect on, push blocks through a
 * ChannelPointerDriver and look at the output, the meter or how far the heads have glided.
 * Expected delays are in samples at 44.1 kHz, and note lengths assume 60 BPM until a test sets
 * another tempo.
 */
#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/LibCommon.h"
#include "EchoTestSupport.h"
#include "ORBA2/Delay/FxDelayEchoTapeOrba2.h"
#include "ORBA2/Delay/fxEchorecDelay.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace multi_head_echo_test
{
using fxdrive::ChannelPointerDriver;
using Tape = FxDelayEchoTapeOrba2;
using Drum = fxEchorecDelay;

using echotest::narrow;

// The audio taper, in single precision as the knobs use it.
float audio(float x)
{
    // Gives 0 at 0 and about 0.9988 at 1. At 0.5 it gives about 0.2962, and twice that is the
    // 0.592 expected below for an input gain knob in the middle.
    return 0.1445363f * x * x * x * x + 0.16335705f * x * x * x + 0.31467932f * x * x + 0.37623838f * x;
}

using EchoTest = echotest::SeededEchoTest;

using MultiHeadTape = EchoTest;
using DrumEcho = EchoTest;

// The start value lies outside anything the tests expect, so a call that reports success without
// writing a reading still fails the comparison.
float meterReading(IFxCommon& fx)
{
    float v = -1000.0f;
    EXPECT_TRUE(fx.getRealtimeData(0, &v, sizeof v));
    return v;
}

TEST_F(MultiHeadTape, DefaultsHearAllThreeHeads)
{
    Tape fx;
    // In samples these are about 9558.7, 18180.2 and 26360.8; the readout rounds the first to
    // "217".
    const double ms[] = {216.75, 412.25, 597.75};
    for (int k = 0; k < Tape::kHeads; ++k)
    {
        // Tolerance: float samples of a double product.
        EXPECT_NEAR(fx.headTarget(k), ms[k] * 44.1, 1e-2) << k;
        // The tape heads start in place, so the first echo comes at its full delay. The drum's
        // heads start at 0 and glide.
        EXPECT_EQ(fx.headDelay(k), fx.headTarget(k)) << k;
        EXPECT_NEAR(fx.headFeedback(k), 0.703, 5e-4) << k;
    }
    EXPECT_EQ(narrow(fx.getParameterText(Tape::HeadMode)), "Mode: 7");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Balance)), "0");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::MasterLevel)), "+0.00dB");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::TempoSync)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Readout)), "217");
    // The second argument asks for the text at a proposed value, here the bottom of the range, and
    // not for the stored 597.75 ms.
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head3Readout, 0.0f)), "189");
    // 397341 samples are 9.01 s at 44.1 kHz.
    EXPECT_EQ(fx.lineLength(), 397341);
    EXPECT_FLOAT_EQ(fx.leftGainTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fx.rightGainTarget(), 1.0f);
    fx.setParameter(Tape::Repeat, 1.0f);
    EXPECT_NEAR(fx.headFeedback(0), 1.0009, 5e-5);
}

TEST_F(MultiHeadTape, KnobTexts)
{
    Tape fx;
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    // Stepped knobs count in thousandths: 0.003 is index 3 and reads "Mode: 4", while 0.02 would
    // be index 20 and is held at the last, "Mode: 7". The drive spans 30 dB around the middle, so
    // 0.4 gives (0.4 - 0.5) x 30 = -3 dB; bass and treble span 24 dB, so 0.75 gives +6. Tempo sync
    // still reads "ON" at exactly 0.5.
    for (const Case c :
         {Case{Tape::Balance, 0.0f, "50L"}, Case{Tape::Balance, 1.0f, "50R"}, Case{Tape::Balance, 0.25f, "25L"},
          Case{Tape::InputDrive, 0.5f, "+0.00dB"}, Case{Tape::InputDrive, 0.0f, "-15.0dB"},
          Case{Tape::InputDrive, 1.0f, "+15.0dB"}, Case{Tape::InputDrive, 0.4f, "-3.00dB"},
          Case{Tape::Bass, 0.0f, "-12.0dB"}, Case{Tape::Treble, 0.75f, "+6.00dB"},
          Case{Tape::HeadMode, 0.003f, "Mode: 4"}, Case{Tape::HeadMode, 0.0f, "Mode: 1"},
          Case{Tape::HeadMode, 0.02f, "Mode: 7"}, Case{Tape::TempoSync, 0.0f, "ON"}, Case{Tape::TempoSync, 0.5f, "ON"},
          Case{Tape::TapeWear, 0.5f, "5.0"}})
    {
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index << " at " << c.x;
        // The text for a proposed value must match the text of the same value once stored.
        EXPECT_EQ(narrow(fx.getParameterText(c.index, c.x)), c.text) << c.index << " at " << c.x;
    }
    EXPECT_EQ(fx.getParameterTypeAndValueList(Tape::HeadMode).second.size(), 7u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Tape::TempoSync).first, 1);
}

TEST_F(MultiHeadTape, ModesPickHeadsAndBalancePlacesTheEcho)
{
    Tape fx;
    fx.setParameter(Tape::HeadMode, 0.003f);
    EXPECT_EQ(fx.headMode(), 3);
    EXPECT_EQ(Tape::headsOfMode(3), 0b101u); // heads 1 and 3
    // Bit 0 is head 1. The order is a fixed list and not a binary count: mode 3 is heads 1 and 3,
    // mode 4 is heads 1 and 2, so a mask cannot be computed from the mode number.
    const unsigned heads[] = {0b001, 0b010, 0b100, 0b101, 0b011, 0b110, 0b111};
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(Tape::headsOfMode(m), heads[m]) << m;
    fx.setParameter(Tape::HeadMode, 0.5f); // past the page's values: every head
    EXPECT_EQ(fx.headMode(), 6);
    // Turning the balance silences the far side and leaves the near one at 1. In the middle both
    // gains are 1, as the defaults test shows.
    fx.setParameter(Tape::Balance, 0.0f);
    EXPECT_EQ(fx.leftGainTarget(), 1.0f);
    EXPECT_EQ(fx.rightGainTarget(), 0.0f);
    fx.setParameter(Tape::Balance, 1.0f);
    EXPECT_EQ(fx.leftGainTarget(), 0.0f);
    EXPECT_EQ(fx.rightGainTarget(), 1.0f);
    fx.setParameter(Tape::InputDrive, 0.5f);
    EXPECT_NEAR(fx.inputGainTarget(), std::pow(10.0, -0.75), 1e-7); // -15 dB under a "+0.00dB" text
    fx.setParameter(Tape::TapeWear, 1.0f);
    // At full wear the jitter lies between 22.05 and 48.51 samples.
    EXPECT_FLOAT_EQ(fx.jitterRange().low, 0.0005f * 44100.0f);
    EXPECT_FLOAT_EQ(fx.jitterRange().high, 0.0011f * 44100.0f);
}

TEST_F(MultiHeadTape, SyncedHeadsNameTheirNotes)
{
    Tape fx;
    // For this knob 0 means on; the default reads "OFF".
    fx.setParameter(Tape::TempoSync, 0.0f);
    fx.setParameter(Tape::Time, 0.0f);
    const char* names[] = {"1/32", "1/16", "1/8"};
    // A quarter note lasts 1 s at 60 BPM, so "1/32" is an eighth of that, 0.125 s or 5512.5
    // samples.
    const double seconds[] = {0.125, 0.25, 0.5}; // at 60 BPM
    for (int k = 0; k < Tape::kHeads; ++k)
    {
        // Relies on the three readouts having consecutive indices.
        EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Readout + k)), names[k]);
        EXPECT_FLOAT_EQ(fx.headTarget(k), static_cast<float>(seconds[k] * 44100.0)) << k;
    }
    // From a later row the heads go three and six rows on: "1/8", "1/4", "1/2".
    fx.setParameter(Tape::Time, 0.6f);
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Readout)), "1/8");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head2Readout)), "1/4");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head3Readout)), "1/2");
    // The proposed 1.0 affects this text only. The stored knob stays at 0.6, so head 3 still plays
    // "1/2" in the last check.
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head2Readout, 1.0f)), "1/1");
    // A tempo change jumps every head to its new time.
    fx.setBpm(120.0f);
    for (int k = 0; k < Tape::kHeads; ++k)
        EXPECT_EQ(fx.headDelay(k), fx.headTarget(k));
    EXPECT_FLOAT_EQ(fx.headTarget(2), 44100.0f); // "1/2" at 120 BPM
}

TEST_F(MultiHeadTape, MonoWithBalanceRightHearsNoEcho)
{
    Tape fx;
    fx.setParameter(Tape::Balance, 1.0f);
    // One channel uses the left gain, which is 0 at this balance, so the echo vanishes although
    // the right gain is 1.
    fxdrive::switchOn(fx, 1);
    // Lets the level glides finish before anything is measured: 0.999^20000 is about 2e-9.
    ChannelPointerDriver settle(1, 20000);
    settle.run(fx);
    // Longer than the last head's delay of about 26361 samples, so an echo from any of the three
    // heads would fall inside this block.
    ChannelPointerDriver drive(1, 40000);
    for (int i = 0; i < 200; ++i)
        drive.in[0][static_cast<size_t>(i)] = 0.5f;
    // The tolerance below scales with the input, so after the 200 burst samples it is 0 and the
    // output has to be exactly 0.
    drive.run(fx);
    // The master level settled at 0 dB: the output is the dry input alone.
    // Tolerance: a float glide by 0.001 of the distance stalls about 3e-5 short of its target.
    for (size_t i = 0; i < drive.out[0].size(); ++i)
        ASSERT_NEAR(drive.out[0][i], drive.in[0][i], 5e-5f * std::fabs(drive.in[0][i])) << i;
}

TEST_F(MultiHeadTape, MeterReadsTheLastFiftyMilliseconds)
{
    Tape fx;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float v = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &v, sizeof v));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    fxdrive::switchOn(fx, 2);
    // 200 ms of silence, well beyond the 50 ms window.
    ChannelPointerDriver quiet(2, 8820);
    quiet.run(fx);
    EXPECT_EQ(meterReading(fx), -20.0f); // the floor
    // 100 ms, so the window of 2205 samples holds nothing but the loud step. The left channel
    // stays silent, which shows that the right one alone can drive the meter.
    ChannelPointerDriver loud(2, 4410);
    loud.in[1] = fxdrive::step(4410, 4.0f); // far over full scale in the right channel
    loud.run(fx);
    EXPECT_EQ(meterReading(fx), 3.0f); // held at the top
}

TEST_F(DrumEcho, StartsLinkedInTimeModeWithHeadFourRepeating)
{
    Drum fx;
    // Link mode 2 means that the linked knobs act on both sides; 0 means that each side follows
    // its own.
    EXPECT_EQ(fx.linkMode(), 2);
    EXPECT_EQ(fx.machine(), Drum::Machine::Repeat);
    const double ms[] = {75.0, 150.0, 225.0, 300.0};
    for (int s = 0; s < Drum::kSides; ++s)
        for (int k = 0; k < Drum::kHeads; ++k)
        {
            EXPECT_FLOAT_EQ(fx.headTarget(s, k), static_cast<float>(ms[k] * 44.1));
            // The targets are set at once, but the delays move only while audio runs.
            EXPECT_EQ(fx.headDelay(s, k), 0.0f); // glides up from 0
            EXPECT_NEAR(fx.headFeedback(s, k), 0.819, 5e-4);
            // All four heads have feedback, yet the default combination lets only head 4 be heard.
            EXPECT_EQ(fx.headHeard(s, k), k == 3);
        }
    EXPECT_NEAR(fx.inputGainTarget(0), 0.592, 5e-4);
    struct Case
    {
        int index;
        const char* text;
    };
    for (const Case c :
         {Case{Drum::LeftInputGain, "L 5.0 R 5.0"}, Case{Drum::RightRepeats, "L 6.5 R 6.5"},
          Case{Drum::LeftTone, "L 0.0 R 0.0"}, Case{Drum::LinkedTone, "0.0 (LINK)"},
          Case{Drum::LinkedRepeats, "6.5 (LINK)"}, Case{Drum::LinkSwitch, "LINK ON"}, Case{Drum::TempoMode, "BPM NOTE"},
          Case{Drum::TempoSync, "TIME MODE"}, Case{Drum::TimeModeSwitch, "TIME MODE"}, Case{Drum::Time, "300 ms"},
          Case{Drum::TapeWobble, "5.0"}, Case{Drum::MachineMode, "REP"}, Case{Drum::HeadCombination, "- - - 4"},
          Case{22, "empty"}})
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index;
}

TEST_F(DrumEcho, TimeModePlacesTheHeadsAtQuartersOfTheBaseTime)
{
    Drum fx;
    struct Case
    {
        float x;
        double base;
        const char* text;
    };
    // The knob is not linear: its middle gives 300 ms, where a straight line from 10 to 1000 would
    // give 505. Head k, counted from 0, sits at base x (k + 1) / 4, so 300 ms places the heads at
    // 75, 150, 225 and 300 ms.
    for (const Case c : {Case{0.0f, 10.0, "10 ms"}, Case{0.5f, 300.0, "300 ms"}, Case{1.0f, 1000.0, "1000 ms"}})
    {
        fx.setParameter(Drum::Time, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(Drum::Time)), c.text);
        for (int k = 0; k < Drum::kHeads; ++k)
            EXPECT_FLOAT_EQ(fx.headTarget(1, k), static_cast<float>(c.base * (k + 1) / 4.0 * 44.1)) << c.x;
    }
}

TEST_F(DrumEcho, NoteModeFollowsTheTempo)
{
    Drum fx;
    fx.setBpm(120.0f);
    fx.setParameter(Drum::TimeModeSwitch, 0.0f); // sets the tempo sync
    EXPECT_EQ(narrow(fx.getParameterText(Drum::TempoSync)), "BPM MODE");
    // Six note rows are spread over the knob, so 0.6 x 5 = 3 picks "1/4". At 120 BPM that is 0.5 s
    // for head 4 and a quarter of it, 0.125 s, for head 1.
    fx.setParameter(Drum::Time, 0.6f);
    EXPECT_EQ(narrow(fx.getParameterText(Drum::Time)), "1/4");
    EXPECT_FLOAT_EQ(fx.headTarget(0, 3), 0.5f * 44100.0f);
    EXPECT_FLOAT_EQ(fx.headTarget(0, 0), 0.125f * 44100.0f);
    // Tempo mode 1 is the dotted set, but its last row is a plain whole note: four beats of 0.5 s
    // make 2 s, with no dot in the name.
    fx.setParameter(Drum::TempoMode, 0.001f);
    fx.setParameter(Drum::Time, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Drum::Time)), "1/1");
    EXPECT_FLOAT_EQ(fx.headTarget(1, 3), 2.0f * 44100.0f);
    // Every note row of every tempo mode names the division it plays.
    const char* names[3][6] = {{"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"},
                               {"1/32d", "1/16d", "1/8d", "1/4d", "1/2d", "1/1"},
                               {"1/32t", "1/16t", "1/8t", "1/4t", "1/2t", "1/1"}};
    for (int mode = 0; mode < 3; ++mode)
        for (int n = 0; n < 6; ++n)
        {
            fx.setParameter(Drum::TempoMode, 0.001f * static_cast<float>(mode));
            fx.setParameter(Drum::Time, static_cast<float>(n) / 5.0f);
            EXPECT_EQ(narrow(fx.getParameterText(Drum::Time)), names[mode][n]) << mode << " " << n;
        }
    // A tempo change jumps every head to its new time.
    fx.setBpm(90.0f);
    EXPECT_EQ(fx.headDelay(1, 2), fx.headTarget(1, 2));
}

TEST_F(DrumEcho, MachineModesAndHeadCombinations)
{
    Drum fx;
    fx.setParameter(Drum::MachineMode, 0.0f); // ECHO: single echoes
    for (int k = 0; k < Drum::kHeads; ++k)
        EXPECT_EQ(fx.headFeedback(1, k), 0.0f);
    // The texts show the 0.0 in force. The stored repeats knob is untouched, so leaving this mode
    // brings 0.819 back without setting it again.
    EXPECT_EQ(narrow(fx.getParameterText(Drum::LeftRepeats)), "L 0.0 R 0.0");
    EXPECT_EQ(narrow(fx.getParameterText(Drum::LinkedRepeats)), "0.0 (LINK)");
    fx.setParameter(Drum::MachineMode, 0.001f); // back to REP: the linked repeats on all heads
    for (int s = 0; s < Drum::kSides; ++s)
        EXPECT_NEAR(fx.headFeedback(s, 2), 0.819, 5e-4);

    struct Case
    {
        float x;
        const char* text;
        bool heads[4];
    };
    // The index is the value in thousandths, so 0.009 is entry 9 and 0.013 the last of 14. An
    // index past the end, such as 20, reads "empty" and lets every head be heard.
    for (const Case c :
         {Case{0.009f, "1 - 3 4", {true, false, true, true}}, Case{0.0f, "1 - - -", {true, false, false, false}},
          Case{0.008f, "- 2 - 4", {false, true, false, true}}, Case{0.013f, "1 2 3 4", {true, true, true, true}},
          Case{0.020f, "empty", {true, true, true, true}}})
    {
        fx.setParameter(Drum::HeadCombination, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(Drum::HeadCombination)), c.text);
        for (int s = 0; s < Drum::kSides; ++s)
            for (int k = 0; k < Drum::kHeads; ++k)
                EXPECT_EQ(fx.headHeard(s, k), c.heads[k]) << c.text << " side " << s << " head " << k;
    }
    // Selects head 1 alone, so hearing all the heads below can only come from the swell mode
    // overriding the combination.
    fx.setParameter(Drum::HeadCombination, 0.0f);
    for (const float swell : {0.002f, 0.5f}) // "SWELL", and any mode past it
    {
        fx.setParameter(Drum::MachineMode, swell);
        EXPECT_EQ(narrow(fx.getParameterText(Drum::MachineMode)), "SWELL");
        for (int k = 0; k < Drum::kHeads; ++k)
            EXPECT_TRUE(fx.headHeard(0, k) && fx.headHeard(1, k)) << k;
    }
    EXPECT_EQ(narrow(fx.getParameterText(Drum::MachineMode, 0.001f)), "REP");
    EXPECT_EQ(narrow(fx.getParameterText(Drum::MachineMode, 0.0f)), "ECHO");
    EXPECT_EQ(narrow(fx.getParameterText(Drum::HeadCombination, 0.009f)), "1 - 3 4");
    EXPECT_EQ(fx.getParameterTypeAndValueList(Drum::HeadCombination).second.size(), 14u);
}

TEST_F(DrumEcho, LinkSwitchesActAboveTheMiddleAndReapplyTheirSet)
{
    Drum fx;
    // The sides are linked at this point, so this value is stored without taking effect. It
    // applies once the left switch ends the link.
    fx.setParameter(Drum::LeftInputGain, 0.2f);
    fx.setParameter(Drum::LinkedInputGain, 0.9f); // acts on both sides at once
    EXPECT_FLOAT_EQ(fx.inputGainTarget(0), fx.inputGainTarget(1));
    // Exactly 0.5 is not above the middle: the value is stored and can be read back, but the link
    // stays on.
    fx.setParameter(Drum::LeftSideSwitch, 0.5f);
    EXPECT_EQ(fx.linkMode(), 2);
    EXPECT_EQ(fx.getParameter(Drum::LeftSideSwitch), 0.5f);
    EXPECT_EQ(fx.getParameter(Drum::LinkSwitch), 1.0f);
    // Crossing the middle changes the mode and sets the other two switches to 0, so the three act
    // like radio buttons.
    fx.setParameter(Drum::LeftSideSwitch, 0.6f);
    EXPECT_EQ(fx.linkMode(), 0);
    EXPECT_EQ(narrow(fx.getParameterText(Drum::LeftSideSwitch)), "LEFT (LINK OFF)");
    EXPECT_EQ(fx.getParameter(Drum::RightSideSwitch), 0.0f);
    EXPECT_EQ(fx.getParameter(Drum::LinkSwitch), 0.0f);
    // The per-side knobs apply again: left from knob 0, right from knob 4.
    EXPECT_FLOAT_EQ(fx.inputGainTarget(0), 2.0f * audio(0.2f));
    // The right knob was never moved, so it gives the gain of its default 0.5.
    EXPECT_NEAR(fx.inputGainTarget(1), 0.592, 5e-4);
    fx.setParameter(Drum::LinkSwitch, 1.0f);
    EXPECT_FLOAT_EQ(fx.inputGainTarget(0), 2.0f * audio(0.9f)); // the linked 0.9 again
    EXPECT_FLOAT_EQ(fx.inputGainTarget(1), 2.0f * audio(0.9f));
    EXPECT_EQ(fx.getParameter(Drum::LeftSideSwitch), 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Drum::LinkSwitch, 0.7f)), "LINK ON");
    EXPECT_EQ(narrow(fx.getParameterText(Drum::RightSideSwitch, 0.7f)), "RIGHT (LINK OFF)");
    // Up to the middle a side switch shows its plain value times ten instead of a mode name.
    EXPECT_EQ(narrow(fx.getParameterText(Drum::RightSideSwitch, 0.3f)), "3.0");
}

TEST_F(DrumEcho, MonoRunsTheLeftSideOnlyAndMetersIt)
{
    Drum fx;
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float v = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &v, sizeof v));
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver drive(1, 8820);
    drive.in[0] = fxdrive::step(8820, 0.25f);
    drive.run(fx);
    // This meter reads on the scale of the samples, unlike the tape's, which shows -20 for
    // silence.
    EXPECT_NEAR(meterReading(fx), 0.25f, 0.05f); // Tolerance: the echoes ride on the dry level
    // The right heads never moved: still gliding from 0 only when run.
    for (int k = 0; k < Drum::kHeads; ++k)
        EXPECT_EQ(fx.headDelay(1, k), 0.0f);
    // Shows that the run did move heads, so the zeros on the right side mean that it was skipped.
    EXPECT_GT(fx.headDelay(0, 3), 0.0f);
}

TEST_F(DrumEcho, AfterResetTheEchoFadesInWhileTheDryPassesAtOnce)
{
    Drum fx;
    fxdrive::switchOn(fx, 2);
    // Comes after switching on, so the block below starts from the reset state and not from levels
    // already raised.
    fx.reset();
    ChannelPointerDriver drive(2, 64);
    // Only the left input gets a signal, so the right output has to start at exactly 0.
    drive.in[0] = fxdrive::step(64, 0.5f);
    drive.run(fx);
    // Tolerance: the echo of the first samples is scaled by levels ramping up from 0.
    EXPECT_NEAR(drive.out[0][0], 0.5f, 1e-6f);
    EXPECT_EQ(drive.out[1][0], 0.0f);
}

// Builds an echo at one rate, drives its knobs, and measures a burst through it.
std::vector<float> burstThrough(Drum& fx)
{
    fxdrive::switchOn(fx, 2);
    // 30000 samples last 625 ms at 48 kHz, over twice head 4's 300 ms, so the block holds repeats
    // as well as the first echo.
    ChannelPointerDriver drive(2, 30000);
    for (int i = 0; i < 300; ++i)
        drive.in[0][static_cast<size_t>(i)] = drive.in[1][static_cast<size_t>(i)] = 0.3f * std::sin(0.2f * i);
    drive.run(fx);
    return drive.out[0];
}

void setKnobs(Drum& fx)
{
    // The order is the point of this helper. Linked and per-side knobs are set in turn while the
    // link changes, and the left tone is moved last of them while linked, when it is not in force.
    // Applying the stored values again in index order could therefore end in a different state.
    // The head combination 0.013 lets all four heads be heard.
    fx.setParameter(Drum::LinkedTone, 0.9f);
    fx.setParameter(Drum::LeftSideSwitch, 1.0f);
    fx.setParameter(Drum::LeftInputGain, 0.8f);
    fx.setParameter(Drum::LinkSwitch, 1.0f);
    fx.setParameter(Drum::LinkedInputGain, 0.3f);
    fx.setParameter(Drum::LeftTone, 0.1f);
    fx.setParameter(Drum::HeadCombination, 0.013f);
}

TEST_F(DrumEcho, RateChangeKeepsWhatTheKnobsMade)
{
    // What a knob did depends on when it was set; a later rate change must not replay that history.
    std::vector<float> changed, fresh;
    {
        Drum fx;
        setKnobs(fx);
        // The rate changes only after the effect was built and its knobs set at the old one; the
        // call below then tells the effect.
        testsupport::RateScope at(48000.0f);
        fx.fxOnSampleRateChanged();
        // Seeded right before the burst in both runs, so that both draw the same random numbers
        // whatever their setup used up.
        sharedrandom::seed(5);
        changed = burstThrough(fx);
    }
    {
        // Declared before the effect, so that its constructor and the knobs already work at 48
        // kHz.
        testsupport::RateScope at(48000.0f);
        Drum fx;
        setKnobs(fx);
        sharedrandom::seed(5);
        fresh = burstThrough(fx);
    }
    // Asserted, because the loop indexes both outputs by the length of one.
    ASSERT_EQ(changed.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        ASSERT_NEAR(changed[i], fresh[i], 1e-6f) << i; // Tolerance: filter designs made twice round alike
}
} // namespace multi_head_echo_test
