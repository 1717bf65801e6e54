// The fixed-frequency equalisers: their texts, sections, level glide and
// behaviour at the low rates.
#include "CompressorTestSupport.h"
#include "DspTestSupport.h"
#include "ORBA/Filter/FxBassEQ.h"
#include "ORBA/Filter/FxEQ10.h"
#include "ORBA/Filter/FxEQ4.h"
#include "ORBA/Filter/FxEQ6.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace second_generation_eq_test
{
using comptest::run;
using comptest::switchOn;
using dsptest::magnitude;
using dsptest::RateScope;
using dsptest::toDb;

TEST(SecondGenerationEq, Eq10Texts)
{
    FxEQ10 fx;
    struct Case
    {
        int knob;
        float x;
        const wchar_t* text;
    } cases[] = {
        {FxEQ10::Band1kHz, 0.5f, L"+0.00dB"},  {FxEQ10::Band1kHz, 1.0f, L"+15.0dB"},
        {FxEQ10::Band30Hz, 0.8f, L"+9.00dB"},  {FxEQ10::Band16kHz, 0.2f, L"-9.00dB"},
        {FxEQ10::Band60Hz, 0.0f, L"-15.0dB"},  {FxEQ10::Level, 0.5f, L"+0.00dB"},
        {FxEQ10::Level, 1.0f, L"+12.0dB"},     {FxEQ10::HighPass, 0.01f, L"6.98Hz"},
        {FxEQ10::HighPass, 0.05f, L"26.9Hz"},  {FxEQ10::HighPass, 1.0f, L"500Hz"},
        {FxEQ10::LowPass, 0.99f, L"29750Hz"},  {FxEQ10::LowPass, 0.1f, L"7500.0Hz"},
    };
    EXPECT_EQ(fx.getParameterText(FxEQ10::HighPass), L"6.98Hz");
    EXPECT_EQ(fx.getParameterText(FxEQ10::LowPass), L"29750Hz");
    for (const auto& c : cases)
    {
        EXPECT_EQ(fx.getParameterText(c.knob, c.x), c.text) << c.knob << " " << c.x;
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
    }
    // The text of a given value does not look at the stored one.
    fx.setParameter(FxEQ10::Band30Hz, 1.0f);
    EXPECT_EQ(fx.getParameterText(FxEQ10::Band30Hz, 0.0f), L"-15.0dB");
    EXPECT_EQ(fx.getParameterText(13, 0.25f), L"2.5");
}

TEST(SecondGenerationEq, StoredAndGivenTextsOfTheSmallerEqs)
{
    FxEQ4 four;
    FxEQ6 six;
    FxBassEQ bass;
    EXPECT_EQ(four.getParameterText(FxEQ4::Low), L"+0.00dB");
    EXPECT_EQ(four.getParameterText(FxEQ4::Low, 0.5f), L"0.0dB");
    EXPECT_EQ(six.getParameterText(FxEQ6::Level), L"+0.00dB");
    six.setParameter(FxEQ6::Level, 0.0f);
    EXPECT_EQ(six.getParameterText(FxEQ6::Level), L"-15.0dB");
    EXPECT_EQ(six.getParameterText(FxEQ6::Level, 0.9f), L"12.0dB");
    EXPECT_EQ(bass.getParameterText(FxBassEQ::Band400Hz), L"0.0dB");
    bass.setParameter(FxBassEQ::Band400Hz, 0.8f);
    EXPECT_EQ(bass.getParameterText(FxBassEQ::Band400Hz), L"9.0dB");
    EXPECT_EQ(bass.getParameterText(FxBassEQ::Band400Hz, 0.2f), L"-9.0dB");
    EXPECT_EQ(four.getParameterText(4, 0.3f), L"3.0");
    EXPECT_EQ(bass.getParameterText(7, 0.3f), L"3.0");
}

// A section's gain at its own frequency (or at DC and half the rate for the
// shelves) is the knob's, to the float coefficients' few thousandths of a dB.
constexpr double kSectionDb = 5e-3;
// At DC a low shelf's float coefficients sum over a denominator of about w^2
// (5e-5 at 50 Hz), so their rounding moves its gain there by a few hundredths of a dB.
constexpr double kLowShelfDcDb = 3e-2;

TEST(SecondGenerationEq, EachKnobMovesOnlyItsSection)
{
    RateScope rate(44100.0f);
    struct Eq
    {
        std::unique_ptr<SectionEqFrame> fx;
        int sections;
        std::vector<double> probeHz; // where each section's full gain shows
    };
    Eq eqs[3];
    eqs[0] = {std::make_unique<FxEQ4>(), 4, {0.0, 400.0, 1500.0, 22050.0}};
    eqs[1] = {std::make_unique<FxEQ6>(), 6, {100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0}};
    eqs[2] = {std::make_unique<FxBassEQ>(), 7, {0.0, 120.0, 400.0, 500.0, 800.0, 4500.0, 22050.0}};
    for (Eq& eq : eqs)
        for (int knob = 0; knob < eq.sections; ++knob)
        {
            std::vector<BiquadCoeffs> before;
            for (int s = 0; s < eq.sections; ++s)
                before.push_back(eq.fx->sectionCoeffs(s));
            eq.fx->setParameter(knob, knob % 2 == 0 ? 1.0f : 0.0f);
            const double want = knob % 2 == 0 ? 15.0 : -15.0;
            EXPECT_NEAR(toDb(magnitude(eq.fx->sectionCoeffs(knob), eq.probeHz[knob], 44100.0)), want,
                        eq.probeHz[knob] == 0.0 ? kLowShelfDcDb : kSectionDb)
                << eq.sections << " " << knob;
            for (int s = 0; s < eq.sections; ++s)
            {
                if (s != knob)
                {
                    EXPECT_EQ(eq.fx->sectionCoeffs(s).b0, before[s].b0) << eq.sections << " " << knob;
                }
            }
            eq.fx->setParameter(knob, 0.5f);
        }
    // Past the last index nothing changes.
    FxEQ6 six;
    six.setParameter(7, 1.0f);
    EXPECT_EQ(six.getParameter(7), 0.0f);
    EXPECT_EQ(six.levelTarget(), 1.0f);
}

TEST(SecondGenerationEq, FourAndBassPassTheirInputAtTheDefaults)
{
    RateScope rate(44100.0f);
    FxEQ4 four;
    FxBassEQ bass;
    const auto in = testsupport::uniformNoise(4096, 1.0f, 5);
    for (IFxCommon* fx : {static_cast<IFxCommon*>(&four), static_cast<IFxCommon*>(&bass)})
    {
        switchOn(*fx);
        const auto out = run(*fx, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i], 1e-6f) << i; // 0 dB sections are flat in double
    }
}

// A float glide rests where its 1 % step falls under half a unit in the last
// place: a few millionths short of its target.
constexpr float kGlideRest = 1e-5f;

TEST(SecondGenerationEq, LevelGlidesUpOnceAndSurvivesBypass)
{
    RateScope rate(44100.0f);
    FxEQ10 ten;
    FxEQ6 six;
    ten.setParameter(FxEQ10::Level, 1.0f);
    EXPECT_NEAR(ten.levelTarget(), std::pow(10.0f, 0.6f), 1e-5f);
    SectionEqFrame* both[] = {&ten, &six};
    const int levelKnob[] = {FxEQ10::Level, FxEQ6::Level};
    for (int k = 0; k < 2; ++k)
    {
        SectionEqFrame* fx = both[k];
        EXPECT_EQ(fx->currentLevel(), 0.0f);
        switchOn(*fx);
        EXPECT_NEAR(fx->currentLevel(), fx->levelTarget(), kGlideRest * fx->levelTarget());
        // A time constant of 100 samples: 0.99^100 of the distance is left.
        fx->setParameter(levelKnob[k], 0.3f);
        const double before = fx->levelTarget() - fx->currentLevel();
        run(*fx, std::vector<float>(100, 0.0f));
        EXPECT_NEAR((fx->levelTarget() - fx->currentLevel()) / before, std::pow(0.99, 100), 1e-4);
        run(*fx, std::vector<float>(8192, 0.0f));
        const float settled = fx->currentLevel();
        EXPECT_NEAR(settled, fx->levelTarget(), kGlideRest * fx->levelTarget());
        // A bypass fade (and its reset) leaves the level where it was.
        fx->powerOn(false);
        run(*fx, std::vector<float>(2048, 0.0f));
        fx->powerOn(true);
        run(*fx, std::vector<float>(2048, 0.0f));
        EXPECT_EQ(fx->currentLevel(), settled);
    }
}

TEST(SecondGenerationEq, Eq10StableAtTheLowRates)
{
    for (float r : {22050.0f, 32000.0f})
    {
        RateScope rate(r);
        FxEQ10 fx;
        for (float x : {0.5f, 1.0f, 0.0f})
        {
            fx.setParameter(FxEQ10::Band16kHz, x);
            EXPECT_TRUE(dsptest::isStable(fx.sectionCoeffs(FxEQ10::Band16kHz))) << r << " " << x;
        }
        fx.setParameter(FxEQ10::Band16kHz, 0.5f);
        switchOn(fx);
        const auto in = testsupport::uniformNoise(1 << 15, 1.0f, 11);
        const auto out = run(fx, in);
        double peak = 0.0;
        for (float v : out)
        {
            ASSERT_TRUE(std::isfinite(v)) << r;
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
        }
        EXPECT_LT(peak, 2.0) << r; // flat bands, a 6.98 Hz high-pass and an open low-pass
    }
}
} // namespace second_generation_eq_test
