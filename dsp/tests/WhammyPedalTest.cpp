// The first-generation whammy: knob laws and the interval table, the dry path
// of a resting pedal, the harmony blend, the pitch a settled pedal gives, a
// continuous stream while the shifter fills, and allocation only while the
// shift moves.
#include "DriveTestSupport.h"
#include "Fx/Misc/fxWhammy.h"
#include "SignalProbe.h"
#include "TestSupport/AllocationCounter.h"

#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace whammy_pedal_test
{
using drivetest::RateScope;
using testsupport::noise;
using W = fxWhammy;
using Unit = SoundTouchVoice::Unit;

constexpr double kRate = 44100.0;

TEST(Whammy, KnobLawsAndStoredValues)
{
    W fx;
    drivetest::expectDefaultsAndIgnoredIndices(fx, {0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, "Whammy");
    EXPECT_EQ(fx.setting(), 5);
    EXPECT_TRUE(fx.harmonyMode());
    // The level law is curved: its ends are 0.1 and 0.99893, yet the middle of the knob gives
    // 0.3666, not the 0.55 of a straight line.
    EXPECT_NEAR(fx.level(), 0.3666f, 1e-4f);
    // {knob, value, setting, harmony, level}: each row on a fresh pedal.
    struct Case
    {
        int knob;
        float value;
        int setting;
        bool harmony;
        float level;
    };
    // Values outside 0..1 are stored as they come but limited in use: Interval -3 acts as setting
    // 0 and 4 as setting 10. Mode is a switch, so 0.999 still counts as pitch bend and 2 as
    // harmony. The reserved knobs must change nothing here.
    const Case cases[] = {
        {W::Interval, 1.0f, 10, true, 0.36662f}, {W::Interval, 0.7f, 7, true, 0.36662f},
        {W::Interval, -3.0f, 0, true, 0.36662f}, {W::Interval, 4.0f, 10, true, 0.36662f},
        {W::Mode, 0.999f, 5, false, 0.36662f},   {W::Mode, 0.0f, 5, false, 0.36662f},
        {W::Mode, 2.0f, 5, true, 0.36662f},      {W::Level, 0.0f, 5, true, 0.1f},
        {W::Level, 1.0f, 5, true, 0.99893f},     {W::Level, 9.0f, 5, true, 0.99893f},
        {W::Reserved4, 0.7f, 5, true, 0.36662f}, {W::Reserved5, 0.2f, 5, true, 0.36662f},
    };
    for (const Case& c : cases)
    {
        W one;
        one.setParameter(c.knob, c.value);
        EXPECT_EQ(one.getParameter(c.knob), c.value) << c.knob << " " << c.value;
        EXPECT_EQ(one.setting(), c.setting) << c.knob << " " << c.value;
        EXPECT_EQ(one.harmonyMode(), c.harmony) << c.knob << " " << c.value;
        EXPECT_NEAR(one.level(), c.level, 1e-5f) << c.knob << " " << c.value;
    }
}

TEST(Whammy, IntervalTableOfBothModes)
{
    struct Case
    {
        bool harmony;
        int setting;
        float c;
        Unit unit;
        float amount;
    };
    // In pitch bend the amount scales with the third column: setting 7 at 0.5 gives -6 semitones.
    // In harmony that column runs between two intervals: setting 0 goes from an octave down at 0
    // to an octave up at 1. Setting 10 shifts nothing in either mode, while setting 9 shifts only
    // in pitch bend.
    const Case cases[] = {
        {false, 0, 1.0f, Unit::Octaves, 2.0f},    {false, 5, 1.0f, Unit::Semitones, -5.0f},
        {false, 7, 0.5f, Unit::Semitones, -6.0f}, {false, 9, 1.0f, Unit::Octaves, -3.0f},
        {false, 8, 0.25f, Unit::Octaves, -0.5f},  {false, 10, 1.0f, Unit::None, 0.0f},
        {true, 0, 0.0f, Unit::Octaves, -1.0f},    {true, 0, 1.0f, Unit::Octaves, 1.0f},
        {true, 3, 1.0f, Unit::Semitones, 11.0f},  {true, 5, 1.0f, Unit::Semitones, 7.0f},
        {true, 6, 0.5f, Unit::Semitones, 4.5f},   {true, 8, 0.0f, Unit::Semitones, 2.0f},
        {true, 9, 1.0f, Unit::None, 0.0f},        {true, 10, 1.0f, Unit::None, 0.0f},
    };
    for (const Case& c : cases)
    {
        const auto shift = W::shiftFor(c.harmony, c.setting, c.c);
        EXPECT_EQ(shift.unit, c.unit) << c.harmony << " " << c.setting;
        // Without a unit the amount has no meaning, so the 0 in those rows is not compared.
        if (c.unit != Unit::None)
        {
            EXPECT_FLOAT_EQ(shift.amount, c.amount) << c.harmony << " " << c.setting;
        }
    }
}

TEST(Whammy, PitchBendWithTheHeelDownPassesTheInput)
{
    RateScope rate(static_cast<float>(kRate));
    W fx;
    fx.setParameter(W::Mode, 0.0f);
    fx.setParameter(W::Pedal, 0.0f);
    const auto in = noise(8192, 3u);
    // Exact equality from the first sample on: the resting pedal must add no delay, no rounding
    // and no audible glide at the start.
    EXPECT_EQ(drivetest::runOn(fx, in), in);
    EXPECT_EQ(fx.pedalPosition(), 0.0f);
}

TEST(Whammy, HarmonyLevelWeighsTheShiftedVoiceAgainstTheDry)
{
    RateScope rate(static_cast<float>(kRate));
    // Two pedals fed alike shift alike; only the level differs.
    W low, high;
    for (W* fx : {&low, &high})
    {
        fx->setParameter(W::Pedal, 0.0f);
        fx->setParameter(W::Interval, 0.0f); // an octave down at the heel
    }
    low.setParameter(W::Level, 0.0f);
    high.setParameter(W::Level, 1.0f);
    const auto in = drivetest::sine(16384, 220.0, 0.4f, kRate);
    const auto a = drivetest::runOn(low, in);
    const auto b = drivetest::runOn(high, in);
    const float l = high.level();
    double shiftedEnergy = 0.0;
    for (size_t i = 4096; i < in.size(); ++i)
    {
        // The output is (1 - l) * in + l * shifted, solved here for shifted. The high pedal serves
        // for this because dividing by its 0.99893 hardly magnifies rounding, where dividing by
        // the low pedal's 0.1 would magnify it tenfold.
        const float shifted = (b[i] - (1.0f - l) * in[i]) / l;
        shiftedEnergy += static_cast<double>(shifted) * shifted;
        // Float blends of the same samples: a few ulps of a 0.4 peak.
        ASSERT_NEAR(a[i], 0.9f * in[i] + 0.1f * shifted, 1e-6f) << i;
    }
    // A silent shifter would pass the loop, since both outputs would then be plain scaled input. A
    // 0.4 sine over these 12288 samples carries an energy of about 983, so 1.0 only tells sound
    // from silence.
    EXPECT_GT(shiftedEnergy, 1.0);
}

TEST(Whammy, HarmonyOctaveAboveOnceThePedalSettles)
{
    RateScope rate(static_cast<float>(kRate));
    W fx;
    fx.setParameter(W::Interval, 0.0f);
    // Full level leaves about 0.001 of the dry 220 Hz in the output, too little to be taken for
    // the dominant line.
    fx.setParameter(W::Level, 1.0f);
    fx.setParameter(W::Pedal, 1.0f);
    const auto in = drivetest::sine(65536, 220.0, 0.4f, kRate);
    const auto out = drivetest::runOn(fx, in, 512);
    // A factor of 2 shows that the pedal has arrived at the toe. The frequency is measured on the
    // second half only, which leaves the first 0.74 s for the glide and the filling shifter.
    EXPECT_NEAR(fx.pitchFactor(), 2.0, 1e-3);
    // SoundTouch's splices blur the line a little; an octave error or none would be 50 % off.
    const double hz = signal_probe::dominantFrequency(out.data() + 32768, 32768, kRate, 100.0, 1500.0);
    EXPECT_NEAR(hz / 440.0, 1.0, 0.01);
}

TEST(Whammy, PitchBendNeverLeavesWhatTheOutputHeldBefore)
{
    RateScope rate(static_cast<float>(kRate));
    W fx;
    fx.setParameter(W::Mode, 0.0f);
    fx.setParameter(W::Interval, 0.0f);
    fx.setParameter(W::Pedal, 1.0f);
    fx.setParameter(W::Level, 1.0f);
    fx.powerOn(true);
    const auto in = drivetest::sine(512, 220.0, 0.4f, kRate);
    constexpr float kMarker = 12345.0f;
    bool sounded = false;
    for (int block = 0; block < 60; ++block)
    {
        for (int n : {64, 512, 37})
        {
            // The whole output starts as the marker, so a sample the pedal does not write shows up
            // as 12345. The limit of 2 also catches one mixed in: even a thousandth of the marker
            // is 12.3.
            std::vector<float> source(in.begin(), in.begin() + n), out(static_cast<size_t>(n), kMarker);
            drivetest::runBlock(fx, source.data(), out.data(), n);
            for (float s : out)
            {
                ASSERT_NE(s, kMarker) << block;
                ASSERT_LE(std::fabs(s), 2.0f) << block;
                sounded = sounded || s != 0.0f;
            }
        }
    }
    // Silence would satisfy both checks above, so some sample must have sounded.
    EXPECT_TRUE(sounded);
}

TEST(Whammy, AllocatesOnlyWhenTheShiftChanges)
{
    RateScope rate(static_cast<float>(kRate));
    for (float mode : {0.0f, 1.0f})
    {
        W fx;
        fx.setParameter(W::Mode, mode);
        fx.setParameter(W::Pedal, 1.0f);
        fx.powerOn(true);
        const auto in = noise(4096, 5u);
        std::vector<float> out(4096);
        int steadyBlocks = 0;
        for (int block = 0; block < 400; ++block)
        {
            const int n = block % 3 == 0 ? 512 : (block % 3 == 1 ? 4096 : 129);
            if (block == 200)
                fx.setParameter(W::Pedal, 0.3f);
            // Copied before arm(), as the vector's own allocation would otherwise be counted
            // against the pedal.
            std::vector<float> source(in.begin(), in.begin() + n);
            const long changesBefore = fx.shiftChanges();
            alloc_counter::arm();
            drivetest::runBlock(fx, source.data(), out.data(), n);
            const long allocations = alloc_counter::disarm();
            // A block in which the shift moved may allocate; one that left it alone must not,
            // whichever of the three sizes it has.
            if (fx.shiftChanges() == changesBefore)
            {
                ++steadyBlocks;
                ASSERT_EQ(allocations, 0) << "mode " << mode << " block " << block;
            }
        }
        // The glide comes to rest twice (at each pedal position), long before its 200 blocks end.
        EXPECT_GT(steadyBlocks, 100) << mode;
    }
}

} // namespace whammy_pedal_test
