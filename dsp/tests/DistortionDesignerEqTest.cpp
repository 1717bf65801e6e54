// The designer's tone modules: the semi-parametric and fixed equalisers'
// texts and designs, the mix and level of all three, and the parametric
// equaliser's enables, Q floor and held bands.
#include "CompressorTestSupport.h"
#include "DspTestSupport.h"
#include "MivoDistortion/fxMivoDistEQ.h"
#include "MivoDistortion/fxMivoDistFilter.h"
#include "MivoDistortion/fxMivoDistGEQ.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace distortion_designer_eq_test
{
using comptest::run;
using comptest::switchOn;
using dsptest::kSixRates;
using testsupport::RateScope;
using G = fxMivoDistGEQ;

TEST(DistortionDesignerEq, FilterBandsAndTexts)
{
    fxMivoDistFilter fx;
    const wchar_t* texts[] = {L"125Hz",  L"+0.00dB", L"500Hz",  L"+0.00dB", L"1400Hz",
                              L"+0.00dB", L"4000Hz",  L"+0.00dB", L"+0.00dB", L"100%"};
    for (int i = 0; i < fxMivoDistFilter::Count; ++i)
        EXPECT_EQ(fx.getParameterText(i), texts[i]) << i;
    EXPECT_EQ(fx.getParameterText(10), L"0.0");
    EXPECT_EQ(fx.getNumParameters(), 10);
    EXPECT_EQ(fx.currentLevel(), 1.0f);
    struct Case
    {
        float x;
        const wchar_t* text;
    } gains[] = {{1.0f, L"+12.0dB"}, {0.0f, L"-12.0dB"}, {0.25f, L"-6.00dB"}, {0.75f, L"+6.00dB"}};
    for (const auto& c : gains)
    {
        fx.setParameter(fxMivoDistFilter::Band1Gain, c.x);
        EXPECT_EQ(fx.getParameterText(fxMivoDistFilter::Band1Gain), c.text);
    }
    // Band 2 at 800 Hz and +12 dB: float coefficients hold the peak within 0.01 dB.
    RateScope rate(48000.0f);
    fxMivoDistFilter band;
    band.setParameter(fxMivoDistFilter::Band2Frequency, 1.0f);
    band.setParameter(fxMivoDistFilter::Band2Gain, 1.0f);
    EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(band.sectionCoeffs(1), 800.0, 48000.0)), 12.0, 0.01);
    EXPECT_EQ(band.getParameterText(fxMivoDistFilter::Band2Frequency), L"800Hz");
}

TEST(DistortionDesignerEq, FixedEqualiserShelvesAndTexts)
{
    RateScope rate(44100.0f);
    fxMivoDistEQ fx;
    fx.setParameter(fxMivoDistEQ::Shelf50, 1.0f);
    EXPECT_EQ(fx.getParameterText(fxMivoDistEQ::Shelf50), L"+18.0dB");
    // A 50 Hz shelf's float coefficients hold its DC gain to about 0.05 dB.
    EXPECT_NEAR(dsptest::toDb(dsptest::dcGain(fx.sectionCoeffs(0))), 18.0, 0.05);
    fx.setParameter(fxMivoDistEQ::Shelf8000, 0.0f);
    EXPECT_EQ(fx.getParameterText(fxMivoDistEQ::Shelf8000), L"-18.0dB");
    EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(fx.sectionCoeffs(7), 22050.0, 44100.0)), -18.0, 0.05);
    fx.setParameter(fxMivoDistEQ::Peak1000, 0.75f);
    EXPECT_EQ(fx.getParameterText(fxMivoDistEQ::Peak1000), L"+9.00dB");
    EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(fx.sectionCoeffs(4), 1000.0, 44100.0)), 9.0, 0.01);
    fx.setParameter(fxMivoDistEQ::Level, 0.5f);
    EXPECT_EQ(fx.getParameterText(fxMivoDistEQ::Level), L"+0.00dB");
    EXPECT_EQ(fx.getParameterText(fxMivoDistEQ::Mix), L"100%");
}

// Each module with the index of its mix and level knobs, a level value and the gain it gives.
struct Module
{
    const char* name;
    std::function<std::unique_ptr<FxCommon>()> make;
    int mix, level;
    float levelValue, gain;
};
const Module kModules[] = {
    {"Filter", [] { return std::make_unique<fxMivoDistFilter>(); }, fxMivoDistFilter::Mix, fxMivoDistFilter::Level,
     1.0f, 7.943282f},
    {"EQ", [] { return std::make_unique<fxMivoDistEQ>(); }, fxMivoDistEQ::Mix, fxMivoDistEQ::Level, 0.0f,
     0.12589254f},
    {"GEQ", [] { return std::make_unique<G>(); }, G::Mix, G::Level, 1.0f, 1.9952623f},
};

TEST(DistortionDesignerEq, MixZeroPassesTheInputTimesTheLevel)
{
    for (const auto& m : kModules)
    {
        auto fx = m.make();
        for (int i = 0; i < fx->getNumParameters(); ++i)
            if (i != m.mix && i != m.level)
                fx->setParameter(i, i % 2 == 0 ? 0.9f : 0.1f); // bands far from flat (GEQ: physical values)
        fx->setParameter(m.mix, 0.0f);
        fx->setParameter(m.level, m.levelValue);
        switchOn(*fx);
        const auto in = testsupport::uniformNoise(4096, 0.5f, 11);
        const auto out = run(*fx, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i] * m.gain, 1e-6f) << m.name << " " << i; // the level in float
    }
}

TEST(DistortionDesignerEq, ParametricEnablesOnlyAtExactlyOne)
{
    G fx;
    EXPECT_EQ(fx.getNumParameters(), 34);
    fx.setParameter(G::Level, 1.0f);
    EXPECT_EQ(fx.getParameterText(G::Level), L"15.0dB"); // shown as -15..+15 though +6 dB applies
    fx.setParameter(G::knobOf(4, G::BandGain), 12.0f);
    const float enables[] = {0.0f, 0.999f, 1.001f, 2.0f};
    for (float e : enables)
        fx.setParameter(G::knobOf(4, G::BandEnable), e);
    switchOn(fx);
    const auto in = testsupport::uniformNoise(4096, 0.5f, 5);
    auto out = run(fx, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * 1.9952623f, 1e-6f) << i;
    fx.setParameter(G::knobOf(4, G::BandEnable), 1.0f);
    EXPECT_TRUE(fx.bandEnabled(4));
    EXPECT_EQ(fx.getParameterText(G::knobOf(4, G::BandEnable)), L"10.0");
    out = run(fx, in);
    double difference = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        difference = std::fmax(difference, std::fabs(out[i] - in[i] * 1.9952623f));
    EXPECT_GT(difference, 0.1);
}

TEST(DistortionDesignerEq, ParametricBandsTakeHeldDesigns)
{
    RateScope rate(44100.0f);
    G fx;
    // A band value reads as itself, in its unit; the enable as tenths.
    const wchar_t* defaults[] = {L"0.0dB", L"50Hz", L"0.70", L"0.0"}; // gain, 50 Hz, Q 0.7, off
    for (int k = 0; k < G::KnobsPerBand; ++k)
        EXPECT_EQ(fx.getParameterText(G::knobOf(0, static_cast<G::BandKnob>(k))), defaults[k]);
    EXPECT_EQ(fx.getParameterText(G::knobOf(4, G::BandFrequency)), L"1000Hz");

    struct Case
    {
        float gain, hz, q;      // as given
        float heldGain, heldQ;  // as designed
        float heldHz;
    } cases[] = {
        {6.0f, 1000.0f, 0.0f, 6.0f, 0.1f, 1000.0f},  {6.0f, 1000.0f, NAN, 6.0f, 0.1f, 1000.0f},
        {NAN, 1000.0f, 2.0f, 0.0f, 2.0f, 1000.0f},   {90.0f, 1000.0f, 2.0f, 30.0f, 2.0f, 1000.0f},
        {-90.0f, NAN, 2.0f, -30.0f, 2.0f, 1000.0f},  {6.0f, 1000.0f, 1e9f, 6.0f, 100.0f, 1000.0f},
    };
    for (const auto& c : cases)
    {
        fx.setParameter(G::knobOf(4, G::BandGain), c.gain);
        fx.setParameter(G::knobOf(4, G::BandFrequency), c.hz);
        fx.setParameter(G::knobOf(4, G::BandQ), c.q);
        FiltBiquad expected;
        expected.setPK(c.heldGain, c.heldHz, c.heldQ);
        const BiquadCoeffs got = fx.sectionCoeffs(4), want = expected.coeffs();
        EXPECT_EQ(got.b0, want.b0) << c.gain << " " << c.hz << " " << c.q;
        EXPECT_EQ(got.a1, want.a1) << c.gain << " " << c.hz << " " << c.q;
        EXPECT_EQ(got.a2, want.a2) << c.gain << " " << c.hz << " " << c.q;
        // Stored as given.
        EXPECT_TRUE(fx.getParameter(G::knobOf(4, G::BandQ)) == c.q || std::isnan(c.q));
    }
}

// A band asked for 30 kHz or -5 Hz (held within 1 Hz .. 0.4899 x rate) stays
// stable at every rate, at full gain and a sharp Q, through a second of noise.
TEST(DistortionDesignerEq, ParametricBandsOutOfRangeStayStable)
{
    const float corners[] = {30000.0f, -5.0f};
    const int bands[] = {0, 3, 7};
    for (float r : kSixRates)
        for (float hz : corners)
            for (int b : bands)
            {
                RateScope rate(r);
                G fx;
                fx.setParameter(G::knobOf(b, G::BandGain), 30.0f);
                fx.setParameter(G::knobOf(b, G::BandFrequency), hz);
                fx.setParameter(G::knobOf(b, G::BandQ), 10.0f);
                fx.setParameter(G::knobOf(b, G::BandEnable), 1.0f);
                EXPECT_TRUE(dsptest::isStable(fx.sectionCoeffs(b))) << r << " " << hz << " " << b;
                switchOn(fx);
                const auto out = run(fx, dsptest::fullScaleNoise(static_cast<int>(r), 9));
                const size_t half = out.size() / 2;
                const float late = dsptest::peakFrom(out, half);
                float early = 0.0f;
                for (size_t i = 0; i < half; ++i)
                    early = std::fmax(early, std::fabs(out[i]));
                ASSERT_TRUE(std::isfinite(late)) << r << " " << hz << " " << b;
                // 30 dB at Q 10 over full-scale noise: bounded, and not growing.
                EXPECT_LT(late, 2000.0f) << r << " " << hz << " " << b;
                EXPECT_LE(late, 2.0f * early + 1.0f) << r << " " << hz << " " << b;
            }
}
} // namespace distortion_designer_eq_test
