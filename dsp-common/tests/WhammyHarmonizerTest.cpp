// Whammy and harmonizer: shift range, diatonic harmony lookup, what resets
// the shifter, slave tracking and the whammy sweep itself.
#include "Pitch/HarmonyTables.h"
#include "Pitch/PvPitchShiftWhammy.h"
#include "SignalProbe.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float kE4 = 329.628f, kF4 = 349.228f, kFSharp4 = 369.994f;

// A slave harmonizer that has just heard `hz`.
int harmonyFor(PvPitchShiftWhammy& w, float hz)
{
    w.setHarmonizerSlaveFreq(hz);
    w.updateCurrentPitchClass();
    w.updateHarmonizer(w.detectedDegree());
    return static_cast<int>(w.getSemitone());
}

double outputRms(PvPitchShiftWhammy& w, int blocks)
{
    const auto tone = signal_probe::sine(220.0, 44100.0, 512 * blocks);
    std::vector<float> out(tone.size());
    for (int b = 0; b < blocks; ++b)
        w.process(tone.data() + b * 512, out.data() + b * 512, 512);
    return signal_probe::rms(out.data() + (blocks - 1) * 512, 512);
}
} // namespace

TEST(WhammyHarmonizer, SemitoneRangeAndHarmonizerSwitch)
{
    PvPitchShiftWhammy w;
    w.setHarmonizer(0, 0, 3, 0, 0.5f);
    EXPECT_TRUE(w.harmonizerOn());
    w.setSemitone(30.0f);
    EXPECT_EQ(w.getSemitone(), 24.0f);
    EXPECT_FALSE(w.harmonizerOn());
    w.setSemitone(-30.0f);
    EXPECT_EQ(w.getSemitone(), -24.0f);
}

TEST(WhammyHarmonizer, ThirdAboveInCMajorStaysInTheKey)
{
    PvPitchShiftWhammy w;
    w.setHarmonizerMode(PvPitchShiftWhammy::kSlave);
    w.setHarmonizer(0, 0, 3, 0, 0.5f);
    EXPECT_EQ(w.getSemitone(), 4.0f); // starting shift of a major third
    EXPECT_EQ(harmonyFor(w, kE4), 3); // E -> G
    EXPECT_EQ(w.detectedDegree(), 4);
    EXPECT_EQ(harmonyFor(w, kF4), 4);      // F -> A
    EXPECT_EQ(harmonyFor(w, kFSharp4), 4); // F# is outside the scale: keep the last harmony
}

TEST(WhammyHarmonizer, OctaveIsClampedAndTheShiftLimitedTo24)
{
    PvPitchShiftWhammy w;
    w.setHarmonizer(0, 0, 8, 2, 0.5f);
    EXPECT_EQ(w.getSemitone(), 24.0f); // 12 + 24 = 36, clamped
    w.setHarmonizer(0, 0, 8, 5, 0.5f);
    EXPECT_EQ(w.octave(), 2);
    w.setHarmonizer(0, 0, -3, -9, 0.5f);
    EXPECT_EQ(w.octave(), -2);
    EXPECT_EQ(w.getSemitone(), -24.0f);
    EXPECT_FLOAT_EQ(w.peakThreshold(), 30.5f);
}

TEST(WhammyHarmonizer, KeyOrScaleChangesResetButIntervalAndSensitivityDoNot)
{
    PvPitchShiftWhammy w;
    w.setHarmonizer(0, 0, 3, 0, 0.5f);
    ASSERT_GT(outputRms(w, 20), 0.05);

    w.setHarmonizer(0, 0, 5, 0, 0.9f); // interval and sensitivity only
    std::vector<float> out(512);
    const auto tone = signal_probe::sine(220.0, 44100.0, 512);
    w.process(tone.data(), out.data(), 512);
    EXPECT_GT(signal_probe::rms(out.data(), 512), 0.05);

    // A new key resets: the first block after it comes from frames that are
    // still almost empty (the vocoder lags 960 samples), so it is near silent.
    w.setHarmonizer(2, 0, 5, 0, 0.9f);
    w.process(tone.data(), out.data(), 512);
    EXPECT_LT(signal_probe::rms(out.data(), 512), 0.01);

    ASSERT_GT(outputRms(w, 20), 0.05);
    w.setHarmonizer(2, 1, 5, 0, 0.9f); // new scale
    w.process(tone.data(), out.data(), 512);
    EXPECT_LT(signal_probe::rms(out.data(), 512), 0.01);
}

TEST(WhammyHarmonizer, SlaveInAFollowsTheGivenFrequencyWhateverItHears)
{
    PvPitchShiftWhammy w;
    w.setHarmonizerMode(PvPitchShiftWhammy::kSlave);
    w.setHarmonizer(9, 0, 3, 0, 0.0f); // key A, low threshold so that frames pass
    w.setHarmonizerSlaveFreq(220.0f);
    const auto tone = signal_probe::sine(311.0, 44100.0, 512 * 30, 0.8, 512 * 4); // D#, after silence
    std::vector<float> out(tone.size());
    for (int b = 0; b < 30; ++b)
        w.process(tone.data() + b * 512, out.data() + b * 512, 512);
    EXPECT_EQ(w.detectedDegree(), 0);
    EXPECT_EQ(w.getHarmonizerMasterFreq(), 220.0f);
    EXPECT_EQ(w.getSemitone(), 4.0f); // a major third above the key note
}

TEST(WhammyHarmonizer, MasterDetectsThePlayedNote)
{
    PvPitchShiftWhammy w;
    w.setHarmonizer(0, 0, 3, 0, 0.0f);
    const auto tone = signal_probe::sine(kE4, 44100.0, 512 * 40, 0.8, 512 * 4);
    std::vector<float> out(tone.size());
    for (int b = 0; b < 40; ++b)
        w.process(tone.data() + b * 512, out.data() + b * 512, 512);
    EXPECT_EQ(w.detectedPitchClass(), 4);
    EXPECT_EQ(w.getSemitone(), 3.0f);
    EXPECT_NEAR(w.getHarmonizerMasterFreq(), kE4, kE4 * 0.03); // lag resolution at 44100 Hz
}

TEST(WhammyHarmonizer, NoPeriodReportsNoFrequency)
{
    // A frame without a positive local maximum in the autocorrelation: the
    // reported frequency is 0 rather than infinite.
    PvPitchShiftWhammy w;
    w.setHarmonizer(0, 0, 3, 0, 0.5f);
    std::fill(w.autocorrelation(), w.autocorrelation() + 1024, 0.0f);
    w.updateCurrentPitchClass();
    EXPECT_EQ(w.getHarmonizerMasterFreq(), 0.0f);
    EXPECT_EQ(w.detectedPitchClass(), 11);
}

TEST(WhammyHarmonizer, WhammyOctaveUpAndDownAndSteadyStateWithoutAllocation)
{
    for (float semitones : {12.0f, -12.0f})
    {
        PvPitchShiftWhammy w;
        w.setSemitone(semitones);
        const auto tone = signal_probe::sine(220.0, 44100.0, 44100);
        std::vector<float> out(tone.size());
        for (size_t at = 0; at + 441 <= tone.size(); at += 441)
            w.process(tone.data() + at, out.data() + at, 441);
        const double expected = semitones > 0 ? 440.0 : 110.0;
        // Above bin 127 the spectrum is not shifted; the fundamental is.
        EXPECT_NEAR(signal_probe::dominantFrequency(out.data() + 44100 - 16384, 16384, 44100.0), expected,
                    expected * 0.01);

        alloc_counter::arm();
        for (int i = 0; i < 20; ++i)
            w.process(tone.data(), out.data(), 441);
        EXPECT_EQ(alloc_counter::disarm(), 0);
    }
}

TEST(WhammyHarmonizer, TablesFollowTheScaleDegrees)
{
    struct Case
    {
        bool minor;
        int interval;
        int degree;
        int shift;
    };
    for (const Case c : {Case{false, 3, 4, 3}, Case{false, 3, 5, 4}, Case{false, 3, 6, 0}, Case{false, -3, 0, -3},
                         Case{true, 3, 0, 3}, Case{true, -6, 3, -8}, Case{false, 8, 1, 12}, Case{true, -8, 0, -12},
                         Case{false, 1, 0, 0}, Case{false, 9, 0, 0}})
        EXPECT_EQ(harmony::diatonicShift(c.minor, c.interval, c.degree), c.shift)
            << "interval " << c.interval << " degree " << c.degree;
    EXPECT_EQ(harmony::startingShift(-6, true), -9);
    EXPECT_EQ(harmony::startingShift(1, false), 0);
}
