// Octave-up rectifier and the pitch-shifting crystal delay.
#include "Core/LibCommon.h"
#include "Pitch/AnalogOctave.h"
#include "Pitch/CrystalDelayCore.h"
#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(AnalogOctave, BothRectifiersDoubleTheFrequency)
{
    for (int type : {0, 1})
    {
        AnalogOctave octave;
        octave.setType(type);
        auto x = signal_probe::sine(220.0, 44100.0, 44100, 0.5);
        std::vector<float> y(x.size());
        for (size_t at = 0; at < x.size(); at += 441)
            octave.process(x.data() + at, y.data() + at, 441);
        EXPECT_NEAR(signal_probe::dominantFrequency(y.data() + 22050, 16384, 44100.0), 440.0, 1.0) << "type " << type;
    }
}

TEST(CrystalDelay, LineLengthFollowsTheRateAboveTheBaseRateOnly)
{
    CrystalDelayCore crystal;
    EXPECT_EQ(crystal.lineLength(), 176841);
    crystal.setSampleRate(32000.0f);
    EXPECT_EQ(crystal.lineLength(), 176841);
    crystal.setSampleRate(48000.0f);
    EXPECT_EQ(crystal.lineLength(), static_cast<int>(48000.0f * 4.01f));
    EXPECT_EQ(crystal.lineLength(), 192480);
    crystal.setSampleRate(192000.0f);
    EXPECT_EQ(crystal.lineLength(), 192480);
}

TEST(CrystalDelay, RateChangeSwitchesTheFeedbackFiltersOff)
{
    CrystalDelayCore crystal;
    crystal.setFeedbackLowPassFilt(1, 5000.0f);
    EXPECT_TRUE(crystal.feedbackLowPassOn());
    crystal.setSampleRate(48000.0f);
    EXPECT_FALSE(crystal.feedbackLowPassOn());
}

TEST(CrystalDelay, EachSliceStartsTheMainTapTwoSlicesAndTheDelayBehind)
{
    CrystalDelayCore crystal;
    crystal.setSemitone(12.0f);
    crystal.setSliceTime(0.2f);
    crystal.setDelayTime(0.25f);
    crystal.setFeedback(0.3f);
    std::vector<float> in(441), out(441);
    // Let the smoothed delay settle (0.1 % per sample) past several slices.
    for (int b = 0; b < 300; ++b)
    {
        in = signal_probe::sine(300.0, 44100.0, 441);
        crystal.process(in.data(), out.data(), 441);
    }
    // Step one sample at a time to the next slice start and look at the tap.
    std::vector<float> one(1), o(1);
    for (int i = 0; i < 8820; ++i)
    {
        const float before = crystal.mainReadPosition();
        crystal.process(one.data(), o.data(), 1);
        const float after = crystal.mainReadPosition();
        if (std::fabs(after - before - 2.0f) > 1e-2f && std::fabs(after - before - 2.0f + crystal.lineLength()) > 1e-2f)
        {
            // Jumped: it now sits 2 x 8820 + 22050 behind the write head, plus the one step taken.
            float behind = static_cast<float>(crystal.writePosition()) - (after - 2.0f);
            if (behind < 0.0f)
                behind += static_cast<float>(crystal.lineLength());
            // The single-precision glide of the delay stalls within about one
            // sample of its target (its 0.1 % steps fall below the float spacing).
            EXPECT_NEAR(behind, 2.0f * 8820.0f + 22050.0f, 1.5f);
            return;
        }
    }
    FAIL() << "no slice started";
}

TEST(CrystalDelay, UnisonSlicesStartWhereTheOldTapStands)
{
    CrystalDelayCore crystal;
    crystal.setSemitone(0.0f);
    crystal.setSliceTime(0.05f);
    crystal.setDelayTime(0.01f);
    crystal.setFeedback(0.0f);
    auto x = signal_probe::sine(200.0, 44100.0, 44100, 0.5);
    std::vector<float> y(x.size());
    crystal.process(x.data(), y.data(), 30000); // past the glide of the delay
    // At each slice start the old tap takes over the main tap's position and
    // the new main tap lands on the same sample: no jump in what is read.
    int starts = 0;
    for (int i = 30000; i < 44100; ++i)
    {
        const float oldBefore = crystal.oldTapPosition();
        crystal.process(x.data() + i, y.data() + i, 1);
        const float moved = crystal.oldTapPosition() - oldBefore;
        if (std::fabs(moved) > 1e-3f && std::fabs(moved - 1.0f) > 1e-3f) // the old tap was handed over
        {
            ++starts;
            EXPECT_NEAR(crystal.oldTapPosition(), crystal.mainReadPosition(), 1.0f) << "at " << i;
        }
    }
    EXPECT_GE(starts, 5);
}

TEST(CrystalDelay, SettingsOutsideTheLineStayFiniteAndInside)
{
    struct Case
    {
        float slice;
        float delay;
        float semitone;
    };
    for (const Case c :
         {Case{0.0f, 0.25f, 12.0f}, Case{3.0f, 3.0f, 12.0f}, Case{0.2f, -1.0f, -24.0f}, Case{0.1f, 0.1f, 200.0f}})
    {
        CrystalDelayCore crystal;
        crystal.setSliceTime(c.slice);
        crystal.setDelayTime(c.delay);
        crystal.setSemitone(c.semitone);
        crystal.setFeedback(0.9f);
        auto x = signal_probe::sine(300.0, 44100.0, 44100, 0.5);
        std::vector<float> y(x.size());
        for (size_t at = 0; at < x.size(); at += 512)
            crystal.process(x.data() + at, y.data() + at, static_cast<int>(std::min<size_t>(512, x.size() - at)));
        for (float v : y)
            ASSERT_TRUE(std::isfinite(v)) << "slice " << c.slice << " delay " << c.delay;
    }
}
