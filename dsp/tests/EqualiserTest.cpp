// The mono equalisers: the three-band EQ with its switchable high-pass and
// width-scaled gains, the acoustic-guitar EQ with its gliding level, and the
// pre and post EQs (one design under two ids).
#include "DesignBlockTestSupport.h"
#include "DspTestSupport.h"
#include "Fx/Misc/FxPostEQ.h"
#include "Fx/Misc/FxPreEQ.h"
#include "Lib/MultiChannelFx.h"
#include "ORBA/Filter/fxAcousticEQOrba.h"
#include "ORBA2/Filter/fxPresonusEQ3B.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace equaliser_test
{
namespace
{
using E = fxPresonusEQ3B;
using testsupport::uniformNoise;
// Float coefficients hold a section's gain at its own frequency to a few thousandths of a dB.
constexpr double kSectionDb = 5e-3;
// At DC a low shelf's float coefficients sum over a denominator of about w^2
// (1.7e-4 at 90 Hz), so their rounding moves its gain there by up to 0.01 dB.
constexpr double kLowShelfDcDb = 2e-2;
double toleranceAt(double hz)
{
    return hz == 0.0 ? kLowShelfDcDb : kSectionDb;
}
} // namespace

using Equaliser = AmpBlockTest;

TEST_F(Equaliser, Eq3bFrequencyLawsMeetAtTheCentre)
{
    struct Case
    {
        int knob;
        float value, hz;
        const wchar_t* text;
    } cases[] = {
        {E::LowFrequency, 0.0f, 20.0f, L"20Hz"},        {E::LowFrequency, 0.25f, 60.0f, L"60Hz"},
        {E::LowFrequency, 0.5f, 100.0f, L"100Hz"},      {E::LowFrequency, 0.75f, 200.0f, L"200Hz"},
        {E::LowFrequency, 1.0f, 300.0f, L"300Hz"},      {E::MidFrequency, 0.0f, 200.0f, L"200Hz"},
        {E::MidFrequency, 0.25f, 600.0f, L"600Hz"},     {E::MidFrequency, 0.5f, 1000.0f, L"1.0kHz"},
        {E::MidFrequency, 1.0f, 3000.0f, L"3.0kHz"},    {E::HighFrequency, 0.0f, 2000.0f, L"2.0kHz"},
        {E::HighFrequency, 0.5f, 10000.0f, L"10.0kHz"}, {E::HighFrequency, 1.0f, 20000.0f, L"20.0kHz"},
    };
    for (const auto& c : cases)
    {
        E fx;
        fx.setParameter(c.knob, c.value);
        const auto band = static_cast<E::Band>((c.knob - 1) / 3);
        EXPECT_FLOAT_EQ(fx.bandHz(band), c.hz) << c.knob << " " << c.value;
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.value;
        // The value form shows tenths for the frequencies.
        EXPECT_EQ(fx.getParameterText(c.knob, 0.25f), L"2.5");
    }
}

TEST_F(Equaliser, Eq3bWidthScalesTheAppliedGain)
{
    struct Case
    {
        E::Band band;
        float gain, width;
        double appliedDb;
    } cases[] = {
        {E::High, 1.0f, 1.0f, 14.004}, // 12 x 1.167, while the text reads +12.0dB
        {E::High, 1.0f, 0.0f, 9.996},  // 12 x 0.833
        {E::Mid, 1.0f, 0.5f, 6.996},   // 12 x 0.583
        {E::Low, 1.0f, 0.5f, 8.502},   // 12 x 0.7085
        {E::Low, 1.0f, 0.6f, 9.996},   // 12 x (1.25 x 0.6 + 0.083)
        {E::Low, 0.0f, 0.5f, -8.004},  // cut: -12 x 0.667
        {E::Mid, 0.0f, 1.0f, -12.0},   // cut: -12 x 1.0
        {E::High, 0.0f, 0.0f, -12.0},  // cut: -12 x 1.0
        {E::Low, 0.5f, 1.0f, 0.0},     // 0.5 counts as cut but is 0 dB
    };
    for (const auto& c : cases)
    {
        E fx;
        const int first = 1 + 3 * c.band;
        fx.setParameter(first, c.gain);
        fx.setParameter(first + 1, c.width);
        // The law's constants are given to three or four decimals; the product is stored as float.
        EXPECT_NEAR(fx.appliedGainDb(c.band), c.appliedDb, 1e-4) << c.band << " " << c.gain << " " << c.width;
        EXPECT_NEAR(blocktest::sectionDb(fx.bandCoeffs(c.band), fx.bandHz(c.band), 44100.0), c.appliedDb, kSectionDb);
    }
}

TEST_F(Equaliser, Eq3bTextsShowTheNominalGainAndTheSwitch)
{
    struct Case
    {
        float gain;
        const wchar_t *stored, *valueForm;
    } cases[] = {
        {1.0f, L"+12.0dB", L"12.0dB"},  {0.9167f, L"+10.0dB", L"10.0dB"}, {0.75f, L"+6.00dB", L"6.0dB"},
        {0.5f, L"+0.00dB", L"0.0dB"},   {0.25f, L"-6.00dB", L"-6.0dB"},   {0.0833f, L"-10.0dB", L"-10.0dB"},
        {0.0f, L"-12.0dB", L"-12.0dB"},
    };
    for (const auto& c : cases)
        for (int knob : {E::LowGain, E::MidGain, E::HighGain})
        {
            E fx;
            fx.setParameter(knob, c.gain);
            EXPECT_EQ(fx.getParameterText(knob), c.stored) << knob << " " << c.gain;
            EXPECT_EQ(fx.getParameterText(knob, c.gain), c.valueForm) << knob << " " << c.gain;
        }
    E fx;
    EXPECT_EQ(fx.getNumParameters(), 10);
    EXPECT_EQ(fx.getParameterText(E::HighPass), L"High Pass: Off");
    fx.setParameter(E::HighPass, 0.5f);
    EXPECT_EQ(fx.getParameterText(E::HighPass), L"High Pass: Off");
    fx.setParameter(E::HighPass, 1.0f);
    EXPECT_EQ(fx.getParameterText(E::HighPass), L"High Pass: On");
    EXPECT_EQ(fx.getParameterText(E::HighPass, 1.0f), L"10.0");
    EXPECT_EQ(fx.getParameterText(E::LowWidth), L"5.0");
}

TEST_F(Equaliser, Eq3bHighPassRunsOnlyAboveTheMiddle)
{
    const auto hum = sine(22050, 20.0f, 0.5f);
    for (float knob : {0.0f, 0.5f, 0.51f, 1.0f})
    {
        Probe<E> fx;
        fx.setParameter(E::HighPass, knob);
        const auto out = fx.run(hum);
        const bool on = knob > 0.5f;
        // Flat bands pass the tone (0 dB sections are exact); the 80 Hz high-pass takes it down by about 24 dB.
        const float tail = blocktest::tailPeak(out, 4410);
        if (on)
            EXPECT_LT(tail, 0.05f) << knob;
        else
            EXPECT_NEAR(tail, 0.5f, 1e-3f) << knob;
    }
    // The high-pass is the cookbook 80 Hz, Q 1.0 section.
    E fx;
    EXPECT_NEAR(blocktest::sectionDb(fx.highPassCoeffs(), 80.0, 44100.0), 0.0, kSectionDb);
}

TEST_F(Equaliser, Eq3bHighBandStaysStableAtLowRates)
{
    for (float rate : {22050.0f, 32000.0f})
    {
        LibCommon::sampleRate = rate;
        for (float hf : {0.5f, 0.75f, 1.0f})
            for (float g : {0.0f, 1.0f})
            {
                Probe<E> fx;
                fx.setParameter(E::HighPass, 1.0f);
                fx.setParameter(E::HighGain, g);
                fx.setParameter(E::HighWidth, 1.0f);
                fx.setParameter(E::HighFrequency, hf);
                for (int b = 0; b < E::BandCount; ++b)
                    ASSERT_TRUE(dsptest::isStable(fx.bandCoeffs(static_cast<E::Band>(b)))) << rate << " " << hf;
                const auto out = fx.run(uniformNoise(static_cast<int>(rate), 0.5f, 50));
                EXPECT_LT(blocktest::tailPeak(out, out.size()), 10.0f) << rate << " " << hf << " " << g;
            }
    }
}

TEST_F(Equaliser, AcousticLevelTargetsAndGlide)
{
    const struct
    {
        float knob, target;
        const wchar_t* text;
    } cases[] = {{0.0f, 0.12589f, L"-18.0dB"}, {0.5f, 1.0f, L"0.0dB"}, {1.0f, 7.9433f, L"18.0dB"}};
    for (const auto& c : cases)
    {
        fxAcousticEQOrba fx;
        fx.setParameter(fxAcousticEQOrba::Level, c.knob);
        // Reference values printed to five significant digits.
        EXPECT_NEAR(fx.levelTarget(), c.target, 1e-4f * c.target) << c.knob;
        EXPECT_EQ(fx.getParameterText(fxAcousticEQOrba::Level), c.text);
        EXPECT_EQ(fx.getParameterText(fxAcousticEQOrba::Level, c.knob), c.text);
    }

    Probe<fxAcousticEQOrba> fx;
    EXPECT_EQ(fx.levelNow(), 0.0f); // a new instance fades in
    const auto first = fx.run(std::vector<float>(2000, 1.0f));
    EXPECT_NEAR(first[0], 0.01f, 1e-6f);
    // 0.99^2000 of the distance is left, but a float glide stops where 1 % of
    // the distance falls below half a float step of its value.
    EXPECT_NEAR(fx.levelNow(), 1.0f, 1e-5f);
    fx.setParameter(fxAcousticEQOrba::Level, 1.0f);
    fx.run(std::vector<float>(100, 0.0f));
    // 1 - 0.99^100 = 0.634 of the step after 100 samples.
    EXPECT_NEAR((fx.levelNow() - 1.0f) / (fx.levelTarget() - 1.0f), 0.634, 1e-3);
}

TEST_F(Equaliser, AcousticBandsAndTexts)
{
    using A = fxAcousticEQOrba;
    A fx;
    EXPECT_EQ(fx.getNumParameters(), 7);
    EXPECT_FLOAT_EQ(fx.midHz(), 300.0f);
    EXPECT_FLOAT_EQ(fx.highMidHz(), 1650.0f);
    EXPECT_EQ(fx.getParameterText(A::MidFrequency), L"300Hz");
    EXPECT_EQ(fx.getParameterText(A::HighMidFrequency), L"1650Hz");
    EXPECT_EQ(fx.getParameterText(A::Mid), L"0.0dB");
    EXPECT_EQ(fx.getParameterText(A::MidFrequency, 1.0f), L"500Hz");
    EXPECT_EQ(fx.getParameterText(A::HighMidFrequency, 0.0f), L"500Hz");
    EXPECT_EQ(fx.getParameterText(A::High, 0.25f), L"-6.0dB");

    // Both peaks at 500 Hz.
    fx.setParameter(A::MidFrequency, 1.0f);
    fx.setParameter(A::HighMidFrequency, 0.0f);
    EXPECT_FLOAT_EQ(fx.midHz(), 500.0f);
    EXPECT_FLOAT_EQ(fx.highMidHz(), 500.0f);

    const struct
    {
        int knob;
        A::Section section;
        double hz;
    } bands[] = {
        {A::Low, A::LowShelf, 0.0},
        {A::Mid, A::MidPeak, 500.0},
        {A::HighMid, A::HighMidPeak, 500.0},
        {A::High, A::HighShelf, 22050.0},
    };
    for (const auto& b : bands)
        for (float v : {0.0f, 0.5f, 1.0f})
        {
            fx.setParameter(b.knob, v);
            EXPECT_NEAR(blocktest::sectionDb(fx.sectionCoeffs(b.section), b.hz, 44100.0), 24.0 * v - 12.0,
                        toleranceAt(b.hz))
                << b.knob << " " << v;
        }
}

TEST_F(Equaliser, PreEqLawsAndTexts)
{
    using P = FxPreEQ;
    const struct
    {
        float v;
        const wchar_t* text;
    } gains[] = {{0.0f, L"-15.0dB"}, {0.5f, L"0.0dB"}, {1.0f, L"15.0dB"}};
    const struct
    {
        int knob;
        P::Section section;
        double hz;
    } bands[] = {{P::Low, P::LowShelf, 0.0}, {P::Mid, P::MidPeak, 4250.0}, {P::High, P::HighShelf, 22050.0}};
    for (const auto& b : bands)
        for (const auto& g : gains)
        {
            P fx;
            fx.setParameter(b.knob, g.v);
            EXPECT_EQ(fx.getParameterText(b.knob), g.text);
            EXPECT_NEAR(blocktest::sectionDb(fx.sectionCoeffs(b.section), b.hz, 44100.0), 30.0 * g.v - 15.0,
                        toleranceAt(b.hz))
                << b.knob << " " << g.v;
        }

    P fx;
    EXPECT_EQ(fx.getNumParameters(), 4);
    EXPECT_FLOAT_EQ(fx.midHz(), 4250.0f);
    fx.setParameter(P::Mid, 1.0f);
    fx.setParameter(P::MidFrequency, 1.0f);
    EXPECT_FLOAT_EQ(fx.midHz(), 8000.0f);
    EXPECT_EQ(fx.getParameterText(P::MidFrequency), L"8000.0Hz");
    EXPECT_EQ(static_cast<IFxCommon&>(fx).getParameterText(P::MidFrequency, 1.0f),
              L"10.0"); // the value form keeps the tenths
    // The mid peak was redesigned with the stored gain at its new frequency.
    EXPECT_NEAR(blocktest::sectionDb(fx.sectionCoeffs(P::MidPeak), 8000.0, 44100.0), 15.0, kSectionDb);
    fx.setParameter(P::MidFrequency, 0.0f);
    EXPECT_FLOAT_EQ(fx.midHz(), 500.0f);
}

TEST_F(Equaliser, PreAndPostEqSoundAlike)
{
    DSPLib::MultiChannelFx pre("PreEQ"), post("PostEQ");
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> knob(0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        const float v = knob(rng);
        pre.setParameter(i, v);
        post.setParameter(i, v);
    }
    pre.powerOn(true);
    post.powerOn(true);
    for (int block = 0; block < 6; ++block)
    {
        const auto in = uniformNoise(700, 0.5f, 52 + block);
        EXPECT_EQ(blocktest::run(pre, in, 700), blocktest::run(post, in, 700)) << block;
    }
}
} // namespace equaliser_test
