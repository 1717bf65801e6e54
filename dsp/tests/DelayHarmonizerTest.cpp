/*
 * Checks a four-voice harmonizing delay from two sides: the laws that turn knob values into delay
 * times, degrees, key records and texts, and the audio that comes out of a driven run. The tests
 * set the sample rate first and build the effect inside that scope, because delays are counted in
 * samples and the sine source reads the rate in force. Audio tests set knobs, switch the effect on
 * and then push sines through a channel driver, comparing its output with its input. Voice indices
 * start at 0 in code, while the comments and failure notes count voices from 1.
 */
#include "ChannelPointerDriver.h"
#include "DelayTestSupport.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/FxDelayHarmonizer.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace delay_harmonizer_test
{
using Fx = FxDelayHarmonizer;
using fxdrive::ChannelPointerDriver;

using delaytest::narrow;

// The phase comes from the index in double, so long runs gather no drift. It reads the global
// rate, so call it while the wanted RateScope is alive. Each call starts at phase 0.
std::vector<float> sine(int samples, float hz, float level)
{
    std::vector<float> x(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        x[static_cast<size_t>(i)] =
            level * static_cast<float>(std::sin(2.0 * M_PI * hz * i / LibCommon::sampleRate));
    return x;
}

TEST(DelayHarmonizer, FreeTimePlacesTheVoicesOnQuarters)
{
    testsupport::RateScope rate(48000.0f);
    Fx fx;
    EXPECT_EQ(fx.getNumParameters(), 20);
    EXPECT_FLOAT_EQ(fx.baseTimeSamples(), 48.0f) << "a new instance: 1 ms";
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Time)), "1 ms");
    fx.setParameter(Fx::Time, 1.0f);
    EXPECT_FLOAT_EQ(fx.baseTimeSamples(), 48000.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Time)), "1000 ms");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Offset)), "+0");
    // The voices split the base time into quarters: 48000 samples give 12000, 24000, 36000 and
    // 48000, so the last voice sits on the full time.
    for (int v = 0; v < Fx::kVoices; ++v)
        EXPECT_FLOAT_EQ(fx.voiceTarget(v), 12000.0f * static_cast<float>(v + 1)) << v;

    // Offset "-1" moves voices 1 and 3 back by 0.999 of a quarter.
    fx.setParameter(Fx::Offset, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Offset)), "-1");
    // Index 0 drops from 12000 to 12 samples (12000 - 0.999 x 12000) and index 2 from 36000 to
    // 24012. Stopping short of a full quarter keeps the first delay above zero. Indices 1 and 3
    // stay on 24000 and 48000.
    const float t = 48000.0f;
    // Tolerance: the float sum of a quarter and its offset, a few ulps of 36000.
    EXPECT_NEAR(fx.voiceTarget(0), 0.00025f * t, 0.01f);
    EXPECT_NEAR(fx.voiceTarget(1), 0.5f * t, 0.01f);
    EXPECT_NEAR(fx.voiceTarget(2), 0.50025f * t, 0.01f);
    EXPECT_NEAR(fx.voiceTarget(3), t, 0.01f);

    // The delays glide there, 0.001 of the way a sample (voices that sound).
    for (int v = 1; v < Fx::kVoices; ++v)
        fx.setParameter(Fx::voiceLevel(v), 0.5f);
    // The loop above starts at 1 because the first voice already sounds on a new instance; the
    // others would rest and not glide.
    fxdrive::switchOn(fx, 1);
    // After 20000 samples about 2e-9 of the distance is left (0.999^20000), so the tolerance below
    // only has to absorb rounding.
    ChannelPointerDriver drive(1, 20000);
    drive.run(fx);
    for (int v = 0; v < Fx::kVoices; ++v)
        EXPECT_NEAR(fx.voiceDelay(v), fx.voiceTarget(v), 1e-3f * fx.voiceTarget(v) + 0.01f) << v;
}

// One instance goes through every phase, so each step depends on the levels and resting states
// left by the one before it.
TEST(DelayHarmonizer, SilentVoicesRestAndComeBackAtTheirDelay)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    fx.setParameter(Fx::Time, 0.5f);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 4096);
    drive.in = {sine(4096, 220.0f, 0.5f), sine(4096, 220.0f, 0.5f)};
    drive.run(fx);
    EXPECT_FALSE(fx.voiceResting(0));
    for (int v = 1; v < Fx::kVoices; ++v)
        EXPECT_TRUE(fx.voiceResting(v)) << v;

    // Voice 3 turned up starts from an empty line, already at its delay.
    fx.setParameter(Fx::voiceLevel(2), 1.0f);
    // One block of 4096 would leave a gliding delay about 1.7 % short (0.999^4096), so the exact
    // equality below holds only if the waking voice jumps to its target.
    drive.run(fx);
    EXPECT_FALSE(fx.voiceResting(2));
    EXPECT_EQ(fx.voiceDelay(2), fx.voiceTarget(2));

    // Voice 1 silenced but voice 3 heard: voice 1 still runs, the others follow it.
    fx.setParameter(Fx::voiceLevel(0), 0.0f);
    drive.run(fx);
    EXPECT_FALSE(fx.voiceResting(0));
    // Everything silent: after the levels have faded (0.001 a sample, to below 1e-6), all rest.
    fx.setParameter(Fx::voiceLevel(2), 0.0f);
    // From a level of 1 the fade passes 1e-6 after about 13800 samples, inside the fourth block of
    // 4096; the fifth is margin.
    for (int b = 0; b < 5; ++b)
        drive.run(fx);
    for (int v = 0; v < Fx::kVoices; ++v)
        EXPECT_TRUE(fx.voiceResting(v)) << v;
    // With all voices at rest only the dry path is left, and at the default mix of 50% its gain is
    // 1.
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR(drive.out[0][static_cast<size_t>(i)], drive.in[0][static_cast<size_t>(i)] * 1.0f, 1e-5f) << i;
}

TEST(DelayHarmonizer, SyncedTimeAndOffsetTexts)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    fx.setBpm(120.0f);
    fx.setParameter(Fx::Sync, 1.0f);
    fx.setParameter(Fx::Time, 0.55f); // row 7: 1/4
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Sync)), "BPM ON");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Time)), "1/4");
    // A quarter note at 120 BPM lasts 0.5 s, which is 22050 samples; at 60 BPM it doubles.
    EXPECT_FLOAT_EQ(fx.baseTimeSamples(), 22050.0f);
    fx.setBpm(60.0f);
    EXPECT_FLOAT_EQ(fx.baseTimeSamples(), 44100.0f) << "the tempo re-applies the time";
    const char* names[] = {"-1", "-3/4", "-1/2", "-1/4", "+0", "+1/4", "+1/2", "+3/4", "+1"};
    // The nine offsets are coded in steps of 0.001, so "+0" is 0.004 and "+1" is 0.008.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(narrow(fx.getParameterText(Fx::Offset, 0.001f * static_cast<float>(c))), names[c]) << c;
    // A given value that is no step code reads as tenths. The same holds for a given time, even
    // with sync on, while the stored time reads as a note.
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Offset, 0.5f)), "5.0");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Time, 0.5f)), "5.0");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Mix)), "50%");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Reserved)), "0");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Reserved, 0.5f)), "0");
    // Index 20 is one past the last parameter: it must answer with a fixed text and 0.
    EXPECT_EQ(narrow(fx.getParameterText(20)), "empty");
    EXPECT_EQ(fx.getParameter(20), 0.0f);
}

TEST(DelayHarmonizer, IntervalsOctavesAndKeys)
{
    struct Interval
    {
        float x;
        int degree;
        const char* text;
    };
    // A degree is 0.05 of knob travel from the middle: 0.65 gives (0.65 - 0.5) / 0.05 = +3. One
    // step, as at 0.55, and anything past eight, as at 0.95, count as no shift.
    for (const Interval c : {Interval{0.9f, 8, "+8"}, Interval{0.1f, -8, "-8"}, Interval{0.55f, 0, "0"},
                             Interval{0.95f, 0, "0"}, Interval{0.5f, 0, "0"}, Interval{0.65f, 3, "+3"},
                             Interval{0.4f, -2, "-2"}, Interval{0.6f, 2, "+2"}})
    {
        EXPECT_EQ(Fx::intervalOf(c.x), c.degree) << c.x;
        testsupport::RateScope rate(44100.0f);
        Fx fx;
        fx.setParameter(Fx::voiceInterval(2), c.x);
        EXPECT_EQ(fx.voiceIntervalInForce(2), c.degree);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::voiceInterval(2))), c.text);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::voiceInterval(2), c.x)), c.text);
    }
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    struct Octave
    {
        float x;
        int octave;
        const char* text;
    };
    for (const Octave c : {Octave{0.0f, -1, "-1"}, Octave{0.5f, 0, "0"}, Octave{1.0f, 1, "+1"}})
    {
        fx.setParameter(Fx::voiceOctave(3), c.x);
        EXPECT_EQ(fx.voiceOctaveInForce(3), c.octave);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::voiceOctave(3))), c.text);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::voiceOctave(3), c.x)), c.text);
    }
    // An octave value outside the three positions reads as no shift.
    EXPECT_EQ(narrow(fx.getParameterText(Fx::voiceOctave(3), 1.5f)), "0");

    struct Key
    {
        float scale;
        float key;
        int record;
        const char* name;
    };
    // The record is twice the key's step of 0.001 plus 1 for minor: key 0.011 in major gives 22,
    // key 0.012 in minor gives 25. Names exist for records 0 to 23; those beyond read "C Maj",
    // though the record itself is not held back.
    for (const Key c : {Key{0.0f, 0.0f, 0, "C Maj"}, Key{1.0f, 0.001f, 3, "C#/Db Min"},
                        Key{0.0f, 0.011f, 22, "B Maj"}, Key{1.0f, 0.012f, 25, "C Maj"}, Key{0.0f, 1.0f, 2000, "C Maj"}})
    {
        fx.setParameter(Fx::Scale, c.scale);
        fx.setParameter(Fx::Key, c.key);
        EXPECT_EQ(fx.keyRecord(), c.record);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::Key)), c.name);
        // A key passed in is still named with the stored scale, so Scale has to be set first.
        EXPECT_EQ(narrow(fx.getParameterText(Fx::Key, c.key)), c.name);
    }
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Scale)), "Major");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Scale, 1.0f)), "Minor");
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::Key).second.size(), 12u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::Offset).second.size(), 9u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::Reserved).second.size(), 8u);
    // Fifteen values: -8 to -2, 0, and +2 to +8.
    EXPECT_EQ(fx.getParameterTypeAndValueList(Fx::voiceInterval(0)).second.size(), 15u);
    // Both sides are booleans, so "not equal" demands that the degree is 0 exactly when x is 0.5.
    // The list must therefore hold 0.5 itself, not a near value.
    for (float x : fx.getParameterTypeAndValueList(Fx::voiceInterval(0)).second)
        EXPECT_NE(Fx::intervalOf(x) == 0, x != 0.5f) << "every listed value but the middle is a shift";
}

TEST(DelayHarmonizer, MixEndsKeepOnePath)
{
    testsupport::RateScope rate(44100.0f);
    const int n = 16384;
    // Mix 0: the dry signal alone once the dry gain has glided to 1. Its
    // float glide of 0.01 a sample stops where a step rounds away, about 3e-6
    // short of 1, hence the relative tolerance.
    {
        Fx fx;
        fx.setParameter(Fx::Mix, 0.0f);
        // Strong repeats keep the voices busy, so any wet signal leaking into the dry end would
        // show.
        fx.setParameter(Fx::Repeats, 0.8f);
        fxdrive::switchOn(fx, 2);
        ChannelPointerDriver drive(2, n);
        drive.in = {sine(n, 220.0f, 0.5f), sine(n, 330.0f, 0.3f)};
        drive.run(fx);
        for (int c = 0; c < 2; ++c)
            for (int i = 4000; i < n; ++i)
                ASSERT_NEAR(drive.out[c][i], drive.in[c][i], 1e-5f * std::fabs(drive.in[c][i]) + 1e-7f) << c << " " << i;
    }
    // Mix 1: the dry gain stays 0, so both sides carry the same wet sum only.
    {
        Fx fx;
        fx.setParameter(Fx::Mix, 1.0f);
        fx.setParameter(Fx::voiceLevel(1), 0.7f);
        fxdrive::switchOn(fx, 2);
        ChannelPointerDriver drive(2, n);
        // The sides get different sines, so a trace of dry signal would break the exact equality
        // below.
        drive.in = {sine(n, 220.0f, 0.5f), sine(n, 330.0f, 0.3f)};
        drive.run(fx);
        EXPECT_EQ(drive.out[0], drive.out[1]);
        // Two silent outputs would be equal as well; the energy sum rules that out.
        double e = 0.0;
        for (float s : drive.out[0])
            e += static_cast<double>(s) * s;
        EXPECT_GT(e, 1.0) << "the voices sound";
    }
    // Mix 1 with every voice silent: nothing at all.
    {
        Fx fx;
        fx.setParameter(Fx::Mix, 1.0f);
        // Only the first voice sounds by default, so muting it silences them all. It is done
        // before switching on because the check wants exact zeros from the first sample, with no
        // fade.
        fx.setParameter(Fx::voiceLevel(0), 0.0f);
        fxdrive::switchOn(fx, 1);
        ChannelPointerDriver drive(1, n);
        drive.in = {sine(n, 220.0f, 0.5f)};
        drive.run(fx);
        for (float s : drive.out[0])
            ASSERT_EQ(s, 0.0f);
    }
}

// Subtracting each side's own input leaves its wet part. The comparison starts at sample 3000,
// when 0.99^3000 has left nothing of the dry gain's glide.
TEST(DelayHarmonizer, StereoWetIsTheSameOverEachDrySide)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    fx.setParameter(Fx::Time, 0.3f);
    fxdrive::switchOn(fx, 2);
    const int n = 20000;
    ChannelPointerDriver drive(2, n);
    drive.in = {sine(n, 196.0f, 0.5f), sine(n, 247.0f, 0.2f)};
    drive.run(fx);
    // At mix 0.5 both gains are 1: each side is its dry input plus one shared
    // wet sum. Tolerance: two float sums of the same terms.
    for (int i = 3000; i < n; ++i)
        ASSERT_NEAR(drive.out[0][i] - drive.in[0][i], drive.out[1][i] - drive.in[1][i], 1e-5f) << i;
}

TEST(DelayHarmonizer, SlowSyncedNotesAndShortLinesStayInside)
{
    struct Case
    {
        float madeAt;
        float runAt;
    };
    // A synced whole note at 30 BPM (8 s), at 96 kHz; and lines made at
    // 44.1 kHz that a change to 192 kHz keeps.
    for (const Case c : {Case{96000.0f, 96000.0f}, Case{44100.0f, 192000.0f}})
    {
        // The order matters: the effect is built under the first rate, which fixes its line
        // length, and only then does the second scope change the rate and the effect get told.
        testsupport::RateScope made(c.madeAt);
        Fx fx;
        testsupport::RateScope running(c.runAt);
        fx.fxOnSampleRateChanged();
        fx.setParameter(Fx::Sync, 1.0f);
        fx.setParameter(Fx::Time, 1.0f);
        fx.setParameter(Fx::Repeats, 1.0f);
        fx.setBpm(30.0f);
        // Four beats of 2 s make 8 s, or 1536000 samples at 192 kHz. The base time is reported in
        // full, while the voice targets are held to the last sample of the line.
        EXPECT_FLOAT_EQ(fx.baseTimeSamples(), 8.0f * c.runAt);
        for (int v = 0; v < Fx::kVoices; ++v)
            EXPECT_LE(fx.voiceTarget(v), static_cast<float>(fx.lineLength() - 1)) << v;
        fxdrive::switchOn(fx, 2);
        ChannelPointerDriver drive(2, 50000);
        drive.in = {sine(50000, 220.0f, 0.5f), sine(50000, 110.0f, 0.5f)};
        // The glides settle within the first block (0.999^50000), so the later ones read at the
        // held delays with repeats at full.
        for (int block = 0; block < 4; ++block)
        {
            drive.run(fx);
            for (const auto& channel : drive.out)
                for (float s : channel)
                    ASSERT_TRUE(std::isfinite(s));
        }
    }
}
} // namespace delay_harmonizer_test
