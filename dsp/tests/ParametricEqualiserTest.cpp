// The parametric equalisers "AcousticEQ" and "PQ4Orlo": texts, flat defaults,
// peaks that keep their gain when their frequency moves, and the two levels.
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "Fx/Misc/fxAcousticEQ.h"
#include "Fx/Misc/fxPQ4Orlo.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace parametric_equaliser_test
{
namespace
{
using dsptest::magnitude;
using dsptest::toDb;
using pedaltest::run;
using pedaltest::switchOn;

// Section order of the frame.
constexpr int kLowShelf = 0, kPeak1 = 1, kPeak2 = 2, kHighShelf = 3;

std::unique_ptr<FourBandEqFrame> make(bool acoustic)
{
    if (acoustic)
        return std::make_unique<fxAcousticEQ>();
    return std::make_unique<fxPQ4Orlo>();
}
} // namespace

TEST(FirstGenerationParametricEq, Texts)
{
    const struct
    {
        bool acoustic;
        int index;
        float knob;
        const wchar_t* text;
    } cases[] = {
        {true, fxAcousticEQ::LowShelfGain, 1.0f, L"12.0dB"},
        {true, fxAcousticEQ::HighShelfGain, 0.5f, L"0.0dB"},
        {true, fxAcousticEQ::Level, 0.0f, L"-18.0dB"},
        {true, fxAcousticEQ::Peak1Frequency, 0.5f, L"300Hz"},
        {true, fxAcousticEQ::Peak2Frequency, 1.0f, L"2500Hz"},
        {false, fxPQ4Orlo::Peak1Frequency, 0.5f, L"850Hz"},
        {false, fxPQ4Orlo::Peak2Frequency, 0.5f, L"4250Hz"},
        {false, fxPQ4Orlo::HighShelfGain, 0.0f, L"-18.0dB"},
        {false, fxPQ4Orlo::Level, 1.0f, L"18.0dB"},
    };
    for (const auto& c : cases)
    {
        auto eq = make(c.acoustic);
        EXPECT_EQ(eq->getNumParameters(), 7);
        eq->setParameter(c.index, c.knob);
        EXPECT_EQ(eq->getParameterText(c.index), c.text) << c.acoustic << " " << c.index;
    }
}

TEST(FirstGenerationParametricEq, DefaultsPassTheInput)
{
    for (bool acoustic : {true, false})
    {
        auto eq = make(acoustic);
        switchOn(*eq);
        run(*eq, std::vector<float>(4096, 0.0f)); // past the level's start-up glide
        const auto in = testsupport::uniformNoise(4096, 1.0f, 5);
        const auto out = run(*eq, in, 333);
        for (size_t i = 0; i < in.size(); ++i)
            // 0 dB sections run in double; the float level glide stops up to 50 ulp
            // (3e-6) short of 1.
            ASSERT_NEAR(out[i], in[i], 4e-6f * std::fabs(in[i]) + 1e-7f) << acoustic << " sample " << i;
    }
}

TEST(FirstGenerationParametricEq, SectionsFollowTheirKnobs)
{
    const double rate = 44100.0;
    const struct
    {
        bool acoustic;
        int gainKnob;
        float gain;
        int frequencyKnob; // -1: a shelf
        float frequency;
        int section;
        double hz;     // where the section's gain shows in full
        double gainDb; // expected there
    } cases[] = {
        {true, fxAcousticEQ::Peak1Gain, 1.0f, fxAcousticEQ::Peak1Frequency, 0.5f, kPeak1, 300.0, 12.0},
        {true, fxAcousticEQ::Peak1Gain, 1.0f, fxAcousticEQ::Peak1Frequency, 1.0f, kPeak1, 500.0, 12.0},
        {true, fxAcousticEQ::Peak2Gain, 0.0f, fxAcousticEQ::Peak2Frequency, 0.0f, kPeak2, 500.0, -12.0},
        {false, fxPQ4Orlo::Peak2Gain, 1.0f, fxPQ4Orlo::Peak2Frequency, 1.0f, kPeak2, 8000.0, 18.0},
        {false, fxPQ4Orlo::Peak1Gain, 0.0f, fxPQ4Orlo::Peak1Frequency, 0.0f, kPeak1, 100.0, -18.0},
        // Shelves show their gain far from their corners: 90 and 3000 Hz, 135 and 6500 Hz.
        {true, fxAcousticEQ::LowShelfGain, 1.0f, -1, 0.0f, kLowShelf, 5.0, 12.0},
        {true, fxAcousticEQ::HighShelfGain, 0.0f, -1, 0.0f, kHighShelf, 20000.0, -12.0},
        {false, fxPQ4Orlo::LowShelfGain, 0.0f, -1, 0.0f, kLowShelf, 5.0, -18.0},
        {false, fxPQ4Orlo::HighShelfGain, 1.0f, -1, 0.0f, kHighShelf, 21000.0, 18.0},
    };
    for (const auto& c : cases)
    {
        // Both orders: the section is designed from both stored values.
        for (bool frequencyFirst : {false, true})
        {
            auto eq = make(c.acoustic);
            if (frequencyFirst && c.frequencyKnob >= 0)
                eq->setParameter(c.frequencyKnob, c.frequency);
            eq->setParameter(c.gainKnob, c.gain);
            if (!frequencyFirst && c.frequencyKnob >= 0)
                eq->setParameter(c.frequencyKnob, c.frequency);
            const BiquadCoeffs s = eq->sectionCoeffs(c.section);
            // Float coefficients; the shelves are within 0.1 dB of their gain that far out.
            EXPECT_NEAR(toDb(magnitude(s, c.hz, rate)), c.gainDb, c.frequencyKnob >= 0 ? 0.01 : 0.1)
                << c.acoustic << " knob " << c.gainKnob;
            // Every other section stays flat.
            for (int other = 0; other < 4; ++other)
            {
                if (other != c.section)
                {
                    EXPECT_NEAR(toDb(magnitude(eq->sectionCoeffs(other), c.hz, rate)), 0.0, 1e-4);
                }
            }
        }
    }
}

TEST(fxAcousticEQ, MovingTheFrequencyMovesTheWholePeak)
{
    fxAcousticEQ eq;
    eq.setParameter(fxAcousticEQ::Peak1Gain, 1.0f);
    switchOn(eq);
    EXPECT_NEAR(pedaltest::toDb(pedaltest::gainAt(eq, 300.0, 44100.0)), 12.0, 0.01);
    eq.setParameter(fxAcousticEQ::Peak1Frequency, 1.0f);
    EXPECT_NEAR(pedaltest::toDb(pedaltest::gainAt(eq, 500.0, 44100.0)), 12.0, 0.01);
    // Q 0.7: 300 Hz lies 0.74 octave below the new centre, well down the skirt.
    EXPECT_LT(pedaltest::toDb(pedaltest::gainAt(eq, 300.0, 44100.0)), 10.0);
}

TEST(FirstGenerationParametricEq, AcousticLevelIsImmediateAndPQ4OrloGlides)
{
    fxAcousticEQ acoustic;
    switchOn(acoustic);
    acoustic.setParameter(fxAcousticEQ::Level, 0.0f);
    const float minus18 = static_cast<float>(std::pow(10.0, -18.0 / 20.0));
    const auto out = run(acoustic, pedaltest::dc(4, 1.0f));
    // The first sample already carries the new level (flat sections in double).
    EXPECT_NEAR(out[0], minus18, 1e-6f);

    fxPQ4Orlo pq;
    EXPECT_EQ(pq.currentLevel(), 0.0f); // starts silent
    switchOn(pq);
    const double start = pq.currentLevel();
    ASSERT_GT(start, 0.0);
    ASSERT_LT(start, 1.0);
    run(pq, pedaltest::dc(100, 0.0f));
    // 1 % of the distance per sample: a time constant of 100 samples (float steps).
    EXPECT_NEAR(pq.currentLevel(), 1.0 - (1.0 - start) * std::pow(0.99, 100), 1e-5);
    pq.setParameter(fxPQ4Orlo::Level, 0.0f);
    const double before = pq.currentLevel();
    run(pq, pedaltest::dc(1, 0.0f));
    EXPECT_NEAR(pq.currentLevel(), before + (minus18 - before) * 0.01, 1e-7); // one sample: 1 % of the way
    run(pq, pedaltest::dc(3000, 0.0f));
    EXPECT_NEAR(pq.currentLevel(), minus18, 1e-5);
}
} // namespace parametric_equaliser_test
