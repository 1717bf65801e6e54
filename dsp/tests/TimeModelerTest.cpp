/*
 * Checks the delay fxTimeModeler, which plays several taps of one pattern, on three sides: pattern
 * and tap times, knob texts, and the sound itself. The timing and text tests set parameters and
 * read them back without processing audio. Most of the audio tests set a single tap with oneTap,
 * record the answer to one unit impulse with impulseResponse, and compare windows of it by energy.
 * Each test holds a RateScope before it builds an Fx, so that expected sample counts, such as 500
 * ms = 22050 samples at 44.1 kHz, belong to a known rate.
 */
#include "ChannelPointerDriver.h"
#include "DelayTestSupport.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/fxTimeModeler.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace time_modeler_test
{
using Fx = fxTimeModeler;
using fxdrive::ChannelPointerDriver;

using delaytest::narrow;

// Energy of out[from .. to).
double energy(const std::vector<float>& out, int from, int to)
{
    // Summed in double, because some callers compare against limits as small as 1e-12. The range
    // is not checked: `to` may not exceed out.size().
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += static_cast<double>(out[static_cast<size_t>(i)]) * out[static_cast<size_t>(i)];
    return e;
}

// A fixed 2000 ms pattern with tap 1 alone at `position`.
void oneTap(Fx& fx, float position)
{
    // 0.002 selects the fixed grid, the one on which Length counts in ms; on a note grid the 2000
    // below would not set the pattern length.
    fx.setParameter(Fx::Grid, 0.002f);
    fx.setParameter(Fx::Length, 2000.0f);
    // Starts at 1 and so leaves tap 1's own switch as it is: the tap sounds by its default, and a
    // caller may switch it off before or after this call.
    for (int t = 1; t < Fx::kTaps; ++t)
        fx.setParameter(Fx::tapOn(t), 0.0f);
    // A fraction of the pattern: 0.25 of 2000 ms is 500 ms, 22050 samples at 44.1 kHz.
    fx.setParameter(Fx::tapPosition(0), position);
    fx.setParameter(Fx::tapLevel(0), 1.0f);
}

// The impulse goes into channel 0 only, so with two pointers channel 1 shows just what the effect
// moves across. The result is indexed [channel][sample], with the impulse at sample 0.
std::vector<std::vector<float>> impulseResponse(Fx& fx, int pointers, int samples)
{
    fxdrive::switchOn(fx, pointers);
    // Reset after switching on, so that the recording does not start with remains of earlier
    // audio; one test passes the same object here twice.
    fx.reset();
    ChannelPointerDriver drive(pointers, samples);
    drive.in[0][0] = 1.0f;
    drive.run(fx);
    return drive.out;
}

TEST(TimeModeler, PatternLengthFollowsTheGrid)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    EXPECT_EQ(fx.getNumParameters(), 40);
    EXPECT_FLOAT_EQ(fx.patternMs(), 4000.0f) << "one bar at 60 BPM";
    fx.setBpm(120.0f);
    EXPECT_FLOAT_EQ(fx.patternMs(), 2000.0f);
    // 2000 ms x 44.1 samples per ms; the tap below lies a quarter of the way in.
    EXPECT_FLOAT_EQ(fx.patternSamples(), 88200.0f);
    EXPECT_FLOAT_EQ(fx.tapDelay(0), 22050.0f) << "position 0.25: 500 ms";
    // The fixed grid takes the length knob in ms, whatever the tempo.
    fx.setParameter(Fx::Grid, 0.002f);
    fx.setParameter(Fx::Length, 2000.0f);
    // A bar at 75 BPM would be 3200 ms, so a pattern that followed the tempo would show in the
    // next check.
    fx.setBpm(75.0f);
    EXPECT_FLOAT_EQ(fx.patternMs(), 2000.0f);
    EXPECT_EQ(fx.getParameter(Fx::Length), 2000.0f);
    // A value past the three grids keeps the grid in force.
    fx.setParameter(Fx::Grid, 0.5f);
    // This relies on the fixed grid set above: it is not the starting grid, so a fallback to the
    // default would be noticed.
    EXPECT_EQ(fx.grid(), Fx::FixedLength);
    fx.setParameter(Fx::Grid, 0.001f);
    EXPECT_EQ(fx.grid(), Fx::Triplets);
    // 4 beats x 60000 / 75. Length still holds 2000 and no longer counts.
    EXPECT_FLOAT_EQ(fx.patternMs(), 3200.0f) << "a bar at 75 BPM";
}

TEST(TimeModeler, Texts)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    // Sets the quarter step that the first tap texts count in. Position 0.3 of four beats is 1.2:
    // the second beat, and 0.2 x 4 = 0.8 steps into it, hence "2 0.8/4". The cases share one
    // object, so the tap positions must come before the Length cases, which change the step.
    fx.setParameter(Fx::Length, 0.0f);
    for (const Case c : {Case{Fx::tapPosition(0), 0.3f, "2 0.8/4"}, Case{Fx::tapPosition(1), 0.5f, "3 0.0/4"},
                         Case{Fx::tapPan(0), 0.5f, "0"}, Case{Fx::tapPan(1), 0.0f, "90 L"},
                         Case{Fx::tapPan(2), 1.0f, "90 R"}, Case{Fx::tapPan(3), 0.75f, "45 R"},
                         Case{Fx::tapLevel(0), 0.6f, "60%"}, Case{Fx::tapOn(0), 0.5f, "ON"},
                         Case{Fx::tapOn(1), 0.4f, "OFF"}, Case{Fx::Grid, 0.0f, "Quarter Note"},
                         Case{Fx::Length, 1.0f, "1 bar (1/8)"}, Case{Fx::Length, 2.0f, "1 bar (1/16)"},
                         Case{Fx::Length, 7.0f, "1 bar (1/4)"}, Case{Fx::Repeats, 0.4f, "4.0"},
                         Case{Fx::WetLevel, 0.8f, "80"}, Case{Fx::Treble, 0.4f, "-2dB"},
                         Case{Fx::Tone, 0.6f, "6.0"}})
    {
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index;
        // The form with an explicit value must agree with the one that reads the stored value.
        EXPECT_EQ(narrow(fx.getParameterText(c.index, c.x)), c.text) << c.index;
    }
    fx.setParameter(Fx::Length, 0.0f);
    fx.setParameter(Fx::Grid, 0.001f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Grid)), "Triple Note");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Length)), "1 bar (1/3)");
    // Tap 1 still holds 0.3 from the table: 0.2 of a beat is now 0.6 of three steps. On the fixed
    // grid below the same 0.3 reads as 600 of 2000 ms.
    EXPECT_EQ(narrow(fx.getParameterText(Fx::tapPosition(0))), "2 0.6/3");
    fx.setParameter(Fx::Grid, 0.002f);
    fx.setParameter(Fx::Length, 2000.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Grid)), "Time Length");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Length)), "2000ms");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Length, 4000.0f)), "4000ms");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::tapPosition(0))), "600 ms");
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::Length), (IFxCommon::TypeAndValueList{1, {2000.0f, 4000.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::tapOn(2)), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
}

// What the Length knob and a tap time read is what plays. On a note grid the
// pattern is one bar whatever Length holds (its text says so, and the step
// the tap times count in); on the fixed grid Length is the pattern in ms.
// From the start (Length 4000 on the quarter-note grid) nothing reads as
// ten times a value or in steps of a whole beat.
TEST(TimeModeler, LengthAndTapTimesReadWhatPlaysOnEveryGrid)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float grid;
        float length;
        const char* lengthText;
        const char* tapText; // tap 1 at its default position, 0.25
        float patternMs;     // at 120 BPM
    };
    for (const Case c : {Case{0.0f, 4000.0f, "1 bar (1/4)", "2 0.0/4", 2000.0f},
                         Case{0.0f, 2000.0f, "1 bar (1/4)", "2 0.0/4", 2000.0f},
                         Case{0.0f, 1.0f, "1 bar (1/8)", "2 0.0/8", 2000.0f},
                         Case{0.001f, 4000.0f, "1 bar (1/3)", "2 0.0/3", 2000.0f},
                         Case{0.002f, 4000.0f, "4000ms", "1000 ms", 4000.0f},
                         Case{0.002f, 3000.0f, "3000ms", "750 ms", 3000.0f}})
    {
        // A new object for each case, so no grid or length carries over from the one before.
        Fx fx;
        fx.setBpm(120.0f);
        fx.setParameter(Fx::Grid, c.grid);
        fx.setParameter(Fx::Length, c.length);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::Length)), c.lengthText) << c.grid << " " << c.length;
        EXPECT_EQ(narrow(fx.getParameterText(Fx::Length, c.length)), c.lengthText) << c.grid << " " << c.length;
        EXPECT_EQ(narrow(fx.getParameterText(Fx::tapPosition(0))), c.tapText) << c.grid << " " << c.length;
        EXPECT_FLOAT_EQ(fx.patternMs(), c.patternMs) << c.grid << " " << c.length;
        // A quarter of the pattern in samples: 3000 ms gives 750 ms, or 33075 samples.
        EXPECT_FLOAT_EQ(fx.tapDelay(0), c.patternMs / 4.0f * 44.1f) << c.grid << " " << c.length;
    }
}

// The fixed grid's longest length plays whole at every rate, not held to a
// line sized for 44.1 kHz (2756 ms at 96 kHz).
TEST(TimeModeler, TheLongestFixedLengthPlaysAtEveryRate)
{
    for (const float r : {44100.0f, 48000.0f, 96000.0f})
    {
        testsupport::RateScope rate(r);
        Fx fx;
        fx.setParameter(Fx::Grid, 0.002f);
        fx.setParameter(Fx::Length, 4000.0f);
        EXPECT_FLOAT_EQ(fx.patternSamples(), 4.0f * r) << r;
        EXPECT_FLOAT_EQ(fx.tapDelay(3), 4.0f * r) << r << ": tap 4 at the end of the pattern";
    }
}

TEST(TimeModeler, TapEchoesAndPatternRepeats)
{
    testsupport::RateScope rate(44100.0f);
    constexpr int kTap = 22050;    // 0.25 of 2000 ms
    constexpr int kRepeat = 88200; // the pattern
    struct Case
    {
        float repeats;
        bool repeatHeard;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.6f, true}})
    {
        Fx fx;
        oneTap(fx, 0.25f);
        fx.setParameter(Fx::Repeats, c.repeats);
        // 114250 samples: the window around the repeat ends exactly with the recording.
        const auto out = impulseResponse(fx, 1, kTap + kRepeat + 4000)[0];
        // The band-limiting filters spread each echo over a few ms: compare windows of 90 ms.
        const double before = energy(out, 1000, kTap - 10);
        const double echo = energy(out, kTap - 10, kTap + 4000);
        const double repeat = energy(out, kTap + kRepeat - 10, kTap + kRepeat + 4000);
        EXPECT_LT(before, 1e-9) << "nothing between the dry impulse and the tap";
        EXPECT_GT(echo, 1e-3);
        if (c.repeatHeard)
            EXPECT_GT(repeat, 1e-3 * echo);
        else
            EXPECT_LT(repeat, 1e-12);
    }
}

TEST(TimeModeler, TapAtZeroAddsTheFilteredInputAtOnce)
{
    testsupport::RateScope rate(44100.0f);
    Fx off;
    oneTap(off, 0.0f);
    // The two objects differ only in this switch, so the difference in energy below is the tap's
    // alone.
    off.setParameter(Fx::tapOn(0), 0.0f);
    Fx on;
    oneTap(on, 0.0f);
    const auto dry = impulseResponse(off, 1, 64)[0];
    const auto withTap = impulseResponse(on, 1, 64)[0];
    EXPECT_EQ(dry[0], 1.0f);
    EXPECT_GT(energy(withTap, 0, 64) - energy(dry, 0, 64), 1e-4) << "the echo starts with the input";
}

TEST(TimeModeler, PansOnlyMatterInStereo)
{
    testsupport::RateScope rate(44100.0f);
    Fx centre;
    Fx left;
    oneTap(centre, 0.1f);
    oneTap(left, 0.1f);
    left.setParameter(Fx::tapPan(0), 0.0f);
    centre.setParameter(Fx::tapPan(0), 0.5f);
    // Exact equality over the whole response: with one channel the pan may not alter even a
    // rounding.
    EXPECT_EQ(impulseResponse(centre, 1, 12000)[0], impulseResponse(left, 1, 12000)[0]);

    // Stereo, impulse on the left: a centred tap keeps it left; pan 1 moves it right.
    Fx right;
    oneTap(right, 0.1f);
    right.setParameter(Fx::tapPan(0), 1.0f);
    oneTap(centre, 0.1f);
    const auto kept = impulseResponse(centre, 2, 12000);
    const auto moved = impulseResponse(right, 2, 12000);
    // The tap falls at 200 ms, sample 8820. Windows from 8000 skip the dry impulse on the left;
    // the silent right input lets its check start at 0.
    EXPECT_GT(energy(kept[0], 8000, 12000), 1e-4);
    EXPECT_LT(energy(kept[1], 0, 12000), 1e-12);
    EXPECT_LT(energy(moved[0], 8000, 12000), 1e-12);
    EXPECT_GT(energy(moved[1], 8000, 12000), 1e-4);
}

TEST(TimeModeler, SlowBarsReadInsideTheLines)
{
    testsupport::RateScope rate(96000.0f);
    Fx fx;
    fx.setBpm(30.0f);
    EXPECT_FLOAT_EQ(fx.patternMs(), 8000.0f); // 768000 samples against 6 s of line
    EXPECT_EQ(fx.lineLength(), 6 * 96000 + 1);
    // The pattern has to be held below the 576001 samples of line, although the bar asks for
    // 768000.
    EXPECT_LT(fx.patternSamples(), static_cast<float>(fx.lineLength()));
    fx.setParameter(Fx::Repeats, 1.0f);
    fx.setParameter(Fx::tapPosition(4), 1.0f);
    fx.setParameter(Fx::tapOn(4), 1.0f);
    fx.setParameter(Fx::tapLevel(4), 1.0f);
    fxdrive::switchOn(fx, 2);
    // Longer than the line, so positions in it have to wrap during the run.
    ChannelPointerDriver drive(2, 600000);
    drive.in = {fxdrive::step(600000, 0.3f), fxdrive::step(600000, -0.3f)};
    drive.run(fx);
    for (const auto& channel : drive.out)
        for (float s : channel)
            ASSERT_TRUE(std::isfinite(s));
    // One sample stricter than the line's length, so the whole sample after each delay still lies
    // inside it.
    for (int t = 0; t < Fx::kTaps; ++t)
        EXPECT_LT(fx.tapDelay(t), static_cast<float>(fx.lineLength() - 1)) << t;
}
} // namespace time_modeler_test
