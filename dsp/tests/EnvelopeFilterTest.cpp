// The envelope filters "MuTron" and "QTron": texts, follower gains and times,
// where the sweep rests and where it clamps, each mode's gain at the centre,
// and the MuTron's untouched lows.
#include "Common/Modulation/FxMuTron.h"
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "Fx/Modulation/FxQtron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace envelope_filter_test
{
namespace
{
using pedaltest::gainAt;
using pedaltest::response;
using pedaltest::run;
using pedaltest::switchOn;

std::unique_ptr<EnvelopeFilterFrame> make(bool muTron)
{
    if (muTron)
        return std::make_unique<FxMuTron>();
    return std::make_unique<FxQtron>();
}
} // namespace

TEST(FirstGenerationEnvelopeFilter, Texts)
{
    const struct
    {
        bool muTron;
        int index;
        float knob;
        const wchar_t* text;
    } cases[] = {
        {true, FxMuTron::Mode, 0.3f, L"LP"},          {true, FxMuTron::Mode, 0.4f, L"BP"},
        {true, FxMuTron::Mode, 0.5f, L"HP"},          {true, FxMuTron::Mode, 0.7f, L"N"},
        {true, FxMuTron::Mode, 10.0f, L"N"},          {true, FxMuTron::Mode, -1.0f, L"LP"},
        {true, FxMuTron::Range, 0.4f, L"LOW"},        {true, FxMuTron::Range, 0.5f, L"HIGH"},
        {true, FxMuTron::Direction, 0.4f, L"DOWN"},   {true, FxMuTron::Direction, 0.5f, L"UP"},
        {true, FxMuTron::Resonance, 0.5f, L"5.0"},    {false, FxQtron::Mode, 0.9f, L"MIX"},
        {false, FxQtron::Mode, 0.449f, L"BP"},        {false, FxQtron::Direction, 0.4f, L"UP"},
        {false, FxQtron::Direction, 0.5f, L"DOWN"},   {false, FxQtron::Range, 0.4f, L"HI"},
        {false, FxQtron::Range, 0.5f, L"LO"},         {false, FxQtron::StoredOnly, 0.4f, L"4.0"},
        {false, FxQtron::FollowerGain, 0.5f, L"5.0"},
    };
    for (const auto& c : cases)
    {
        auto fx = make(c.muTron);
        fx->setParameter(c.index, c.knob);
        EXPECT_EQ(fx->getParameterText(c.index), c.text) << c.muTron << " " << c.index << " at " << c.knob;
        EXPECT_EQ(fx->getParameter(c.index), c.knob);
    }
}

TEST(FirstGenerationEnvelopeFilter, DefaultsAndFollowerTimes)
{
    FxMuTron mu;
    FxQtron q;
    EXPECT_EQ(mu.getNumParameters(), 5);
    EXPECT_EQ(q.getNumParameters(), 6);
    EXPECT_FLOAT_EQ(mu.followerGain(), 0.7943282f); // -2 dB
    EXPECT_FLOAT_EQ(q.followerGain(), 1.4125375f);  // +3 dB
    EXPECT_FLOAT_EQ(mu.resonance(), 5.0f);
    EXPECT_FLOAT_EQ(q.resonance(), 4.35f);
    EXPECT_FLOAT_EQ(q.getParameter(FxQtron::StoredOnly), 0.4f);
    EXPECT_EQ(q.getParameterText(FxQtron::Mode), L"MIX");
    EXPECT_EQ(mu.getParameterText(FxMuTron::Mode), L"LP");
    // 1 - exp(-1 / (t x rate)) for 15.9 ms and 122.4 ms at 44.1 kHz.
    EXPECT_NEAR(mu.attackCoefficient(), 1.42513e-3f, 1e-8f);
    EXPECT_NEAR(mu.releaseCoefficient(), 1.85242e-4f, 1e-9f);
    EXPECT_EQ(mu.envelope(), 0.0f);
}

TEST(FirstGenerationEnvelopeFilter, SweepRestsInSilenceAndClampsWhenLoud)
{
    const struct
    {
        bool muTron;
        float direction, range;
        float level; // DC input level, then silence
        float centreLoud, centreAfter;
    } cases[] = {
        // MuTron: the lower half of each switch is upwards and the wide range.
        {true, 0.4f, 0.4f, 1.0f, 3000.0f, 200.0f},
        {true, 0.6f, 0.4f, 1.0f, 200.0f, 3000.0f},
        {true, 0.4f, 0.6f, 1.0f, 1200.0f, 100.0f},
        // QTron: the lower half is upwards and the higher range.
        {false, 0.4f, 0.4f, 1.0f, 2200.0f, 400.0f},
        {false, 0.6f, 0.4f, 1.0f, 400.0f, 2200.0f},
        {false, 0.4f, 0.6f, 1.0f, 1400.0f, 300.0f},
        {false, 0.6f, 0.6f, 1.0f, 300.0f, 1400.0f},
    };
    for (const auto& c : cases)
    {
        auto fx = make(c.muTron);
        fx->setParameter(c.muTron ? int{FxMuTron::Direction} : int{FxQtron::Direction}, c.direction);
        fx->setParameter(c.muTron ? int{FxMuTron::Range} : int{FxQtron::Range}, c.range);
        fx->setParameter(c.muTron ? int{FxMuTron::FollowerGain} : int{FxQtron::FollowerGain}, 1.0f);
        switchOn(*fx);
        run(*fx, pedaltest::dc(44100, c.level));
        EXPECT_GT(fx->envelope(), 1.0f) << "a loud input drives the envelope past 1";
        EXPECT_EQ(fx->centreHz(), c.centreLoud) << c.muTron << " " << c.direction << " " << c.range;
        // Ten seconds of silence: the envelope falls to 0.99981^441000.
        run(*fx, pedaltest::dc(441000, 0.0f));
        EXPECT_NEAR(fx->centreHz(), c.centreAfter, 0.01f) << c.muTron << " " << c.direction << " " << c.range;
    }
}

TEST(FxQtron, ModeGainsAtTheCentre)
{
    // A quiet tone keeps the centre at the bottom of the range (400 Hz): the
    // envelope stays near 1e-4, which moves the centre by under 0.3 Hz.
    const double peak = 0.1258925497531891 * std::pow(7.943282127380371, 2.0); // s A^2
    const struct
    {
        float mode;
        double gain;
    } cases[] = {
        {0.3f, 4.35},             // low-pass: Q = resonance
        {0.4f, peak},             // the scaled resonant peak
        {0.5f, 4.35},             // high-pass: Q = resonance
        {0.9f, 0.5 * peak + 0.5}, // mixed with the input
    };
    for (const auto& c : cases)
    {
        FxQtron q;
        q.setParameter(FxQtron::Mode, c.mode);
        switchOn(q);
        // 1 % covers the centre's small wander and the float coefficients.
        EXPECT_NEAR(gainAt(q, 400.0, 44100.0, 1e-4f) / c.gain, 1.0, 1e-2) << c.mode;
    }
}

TEST(FxMuTron, LowsBelowTwoHundredHertzPassUntouched)
{
    // Quiet input, defaults: the upper part goes through a 200 Hz low-pass of
    // resonance 5 and is added to the untouched 200 Hz low-pass of the input.
    const double rate = 44100.0;
    const BiquadCoeffs lows = biquad::lowPass(0.0f, 200.0f, 0.7f, 44100.0f);
    const BiquadCoeffs highs = biquad::highPass(0.0f, 200.0f, 0.7f, 44100.0f);
    const BiquadCoeffs envelopeFilter = biquad::lowPass(0.0f, 200.0f, 5.0f, 44100.0f);
    for (double hz : {50.0, 150.0, 200.0, 300.0, 1000.0})
    {
        FxMuTron mu;
        switchOn(mu);
        const double expected =
            std::abs(response(lows, hz, rate) + response(envelopeFilter, hz, rate) * response(highs, hz, rate));
        // 2 %: the centre's wander with a 1e-4 envelope near the sharp resonance.
        EXPECT_NEAR(gainAt(mu, hz, rate, 1e-4f) / expected, 1.0, 2e-2) << hz << " Hz";
    }

    // A held level comes out whole in every mode, range and direction: the
    // upper part of a constant dies away, the lows keep it.
    for (float mode : {0.3f, 0.4f, 0.5f, 0.7f})
        for (float sweep : {0.4f, 0.6f})
        {
            FxMuTron m;
            m.setParameter(FxMuTron::Mode, mode);
            m.setParameter(FxMuTron::Range, sweep);
            m.setParameter(FxMuTron::Direction, sweep);
            switchOn(m);
            const auto out = run(m, pedaltest::dc(44100, 0.5f));
            EXPECT_NEAR(out.back(), 0.5f, 1e-4f) << mode << " " << sweep;
        }
}
} // namespace envelope_filter_test
