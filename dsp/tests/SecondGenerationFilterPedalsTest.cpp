// The second-generation swept-filter pedals: the pedal wah ("ORBA.CryWah"),
// the MuTron III and the bass envelope filter: mappings, texts, where the
// sweep rests and clamps, the modes' gains, and finite output for knobs far
// outside their range.
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "ORBA/Filter/FxCryWahOrba.h"
#include "ORBA/Modulation/FxBassEnvelopeFilter.h"
#include "ORBA/Modulation/FxMuTronIII.h"
#include "ORBA2/Filter/FxWahHD.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>

namespace second_generation_filter_pedals_test
{
using dsptest::RateScope;
using pedaltest::gainAt;
using pedaltest::response;
using pedaltest::run;
using pedaltest::switchOn;

// Sets knobs on the wah, the MuTron III and the bass envelope filter, runs them through switchOn
// and run, then reads the centre, resonance and depth or measures the gain at single frequencies.
// Expected gains are worked out from biquad designs at 44.1 kHz, so the tests without a RateScope
// depend on that being the rate in force. Values that glide are read after switchOn, because it
// may already have moved them. The last test pushes single knobs out of range at 22.05 kHz.
TEST(FxCryWahOrba, PedalEndsAndIgnoredIndices)
{
    const struct
    {
        float pedal, centre, q;
    } cases[] = {{0.0f, 400.0f, 2.2f}, {1.0f, 2000.0f, 1.24f}, {0.3f, 880.0f, 1.912f}, {5.0f, 2000.0f, 1.24f}};
    // Both mappings are straight lines, with the centre at 400 + 1600 x and the resonance at 2.2 -
    // 0.96 x. A pedal of 0.3 gives 880 Hz and 1.912, and 5.0 is held to 1 and gives the same pair
    // as the end of the travel.
    for (const auto& c : cases)
    {
        FxCryWahOrba wah;
        wah.setParameter(FxCryWah::Pedal, c.pedal);
        EXPECT_FLOAT_EQ(wah.centreTargetHz(), c.centre) << c.pedal;
        EXPECT_FLOAT_EQ(wah.resonanceTarget(), c.q) << c.pedal;
        wah.setParameter(1, 0.9f);
        EXPECT_FLOAT_EQ(wah.centreTargetHz(), c.centre) << "index 1 changes nothing";
        EXPECT_EQ(wah.getNumParameters(), 1);
    }
    // A new wah glides from the toe's values.
    FxCryWahOrba fresh;
    // The starting pair belongs to no single pedal position: 400 Hz is the centre for pedal 0,
    // while 1.24 is the resonance for pedal 1.
    EXPECT_EQ(fresh.centreHz(), 400.0f);
    EXPECT_EQ(fresh.resonance(), 1.24f);
    EXPECT_EQ(fresh.wetShare(), 1.0f);
}

TEST(FxCryWahOrba, NearTheToeTheDryShareGlidesIn)
{
    // The wet target is a step, not a ramp: 1.0 at a pedal of 0.65 and 0.5 at 0.66.
    for (const auto& [pedal, share] : {std::pair{0.65f, 1.0}, {0.66f, 0.5}})
    {
        FxCryWahOrba wah;
        wah.setParameter(FxCryWah::Pedal, pedal);
        switchOn(wah);
        // Taken after switchOn, since the glide may have begun there. From a start of 1 toward
        // 0.5, a further 100 samples would leave 0.5 + 0.5 * 0.366, about 0.683.
        const float start = wah.wetShare();
        run(wah, pedaltest::dc(100, 0.0f));
        // 1 % per sample toward the target (float rounding of 100 steps under 1e-5).
        EXPECT_NEAR(wah.wetShare(), share + (start - share) * std::pow(0.99, 100), 1e-5) << pedal;
        run(wah, pedaltest::dc(4000, 0.0f));
        EXPECT_NEAR(wah.wetShare(), share, 1e-5) << pedal;
    }
    // Settled at the toe: half of the +26 dB peak plus half of the input.
    FxCryWahOrba toe;
    toe.setParameter(FxCryWah::Pedal, 1.0f);
    switchOn(toe);
    // 26 dB is a factor of 19.95, so the expected gain is about 10.48. Adding the two halves as
    // plain numbers holds only at the 2 kHz centre, where the peak is in phase with the input.
    const double expected = 0.5 * std::pow(10.0, 26.0 / 20.0) + 0.5;
    EXPECT_NEAR(gainAt(toe, 2000.0, 44100.0) / expected, 1.0, 1e-2);
}

TEST(FxMuTronIII, TextsAndValueLists)
{
    // The value 0.5 falls on different sides for the two switches: Range still reads LOW there,
    // while Direction already reads UP.
    pedaltest::expectTexts<FxMuTronIII>({
        {FxMuTron::Mode, 0.0f, L"LP"},
        {FxMuTron::Mode, 0.4f, L"BP"},
        {FxMuTron::Mode, 0.55f, L"HP"},
        {FxMuTron::Mode, 1.0f, L"N"},
        {FxMuTron::Range, 0.4f, L"LOW"},
        {FxMuTron::Range, 0.5f, L"LOW"},
        {FxMuTron::Range, 0.6f, L"HIGH"},
        {FxMuTron::Direction, 0.4f, L"DOWN"},
        {FxMuTron::Direction, 0.5f, L"UP"},
        {FxMuTron::Resonance, 0.5f, L"5.0"},
        {FxMuTron::FollowerGain, 0.3f, L"3.0"},
    });
    FxMuTronIII mu;
    // Type 1 marks a stepped knob and lists one value per step, here in the order LP, BP, HP, N;
    // type 0 marks a continuous knob and lists its two ends.
    EXPECT_EQ(mu.getParameterTypeAndValueList(FxMuTron::Mode),
              (IFxCommon::TypeAndValueList{1, {0.0f, 0.4f, 0.55f, 1.0f}}));
    EXPECT_EQ(mu.getParameterTypeAndValueList(FxMuTron::Range), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
    EXPECT_EQ(mu.getParameterTypeAndValueList(FxMuTron::Resonance), (IFxCommon::TypeAndValueList{0, {0.0f, 1.0f}}));
}

TEST(FxMuTronIII, RangeAndDirection)
{
    const struct
    {
        float range, direction;
        float low, high, rest; // the sweep's ends and where silence leaves it
    } cases[] = {
        {0.6f, 0.4f, 200.0f, 3000.0f, 200.0f},
        {0.6f, 0.6f, 200.0f, 3000.0f, 3000.0f},
        {0.5f, 0.4f, 100.0f, 1200.0f, 100.0f}, // the middle is the lower range
        {0.0f, 0.6f, 100.0f, 1200.0f, 1200.0f},
    };
    for (const auto& c : cases)
    {
        FxMuTronIII mu;
        mu.setParameter(FxMuTron::Range, c.range);
        mu.setParameter(FxMuTron::Direction, c.direction);
        // The ends of the sweep follow the knobs at once, before the effect is switched on.
        EXPECT_EQ(mu.sweepLowHz(), c.low) << c.range;
        EXPECT_EQ(mu.sweepHighHz(), c.high) << c.range;
        switchOn(mu);
        // Exact equality: with no signal the centre sits right on one end of the sweep, the low
        // one for direction 0.4 and the high one for 0.6.
        EXPECT_EQ(mu.centreHz(), c.rest) << c.range << " " << c.direction;
    }
    FxMuTronIII defaults;
    EXPECT_EQ(defaults.sweepLowHz(), 200.0f);
    EXPECT_FLOAT_EQ(defaults.resonance(), 5.0f);
}

TEST(FxMuTronIII, ModeGainsAboveTheSplitAndUntouchedLows)
{
    // A quiet tone keeps the centre at 200 Hz (range 0.6, rising). At 1 kHz
    // the split's high-pass passes and its low-pass is 28 dB down; the
    // swept section's response there tells the mode apart.
    const double rate = 44100.0;
    const BiquadCoeffs lows = biquad::lowPass(0.0f, 200.0f, 0.7f, 44100.0f);
    const BiquadCoeffs highs = biquad::highPass(0.0f, 200.0f, 0.7f, 44100.0f);
    // A is the cookbook's amplitude for a 36 dB peak, 10^(36/40), and s times A is 1.5. The scaled
    // peak therefore reaches s * A * A, about 11.9, at its centre and falls to s far away from it.
    const double s = 0.18883880972862244, A = 7.943282127380371;
    const struct
    {
        float mode;
        std::function<std::complex<double>(double)> swept;
    } cases[] = {
        {0.0f, [&](double hz) { return response(biquad::lowPass(0.0f, 200.0f, 5.0f, 44100.0f), hz, rate); }},
        {0.4f,
         [&](double hz) {
             BiquadCoeffs c = biquad::peak(36.0f, 200.0f, 2.5f, 44100.0f); // Q' = Q / 2 in the cookbook's alpha
             // Only the numerator is scaled, which multiplies the whole response by s and leaves
             // the poles where they are.
             c.b0 *= static_cast<float>(s), c.b1 *= static_cast<float>(s), c.b2 *= static_cast<float>(s);
             return response(c, hz, rate);
         }},
        {0.55f, [&](double hz) { return response(biquad::highPass(0.0f, 200.0f, 5.0f, 44100.0f), hz, rate); }},
        {1.0f,
         [&](double hz) {
             BiquadCoeffs c = biquad::peak(36.0f, 200.0f, 2.5f, 44100.0f);
             c.b0 *= static_cast<float>(s), c.b1 *= static_cast<float>(s), c.b2 *= static_cast<float>(s);
             // This mode mixes half of the scaled peak with half of the unfiltered high band, so
             // its response far from the centre stays near 0.5 instead of dropping to s.
             return 0.5 * response(c, hz, rate) + 0.5;
         }},
    };
    EXPECT_NEAR(A, std::pow(10.0, 36.0 / 40.0), 1e-6);
    for (const auto& c : cases)
        for (double hz : {60.0, 200.0, 1000.0})
        {
            FxMuTronIII mu;
            mu.setParameter(FxMuTron::Mode, c.mode);
            switchOn(mu);
            // The responses are added as complex numbers and the magnitude is taken last, because
            // the two bands differ in phase around the split and their magnitudes would not simply
            // add.
            const double expected = std::abs(response(lows, hz, rate) + c.swept(hz) * response(highs, hz, rate));
            // 2 %: the centre's wander with a 1e-4 envelope near the resonance.
            EXPECT_NEAR(gainAt(mu, hz, rate, 1e-4f) / expected, 1.0, 2e-2) << c.mode << " at " << hz << " Hz";
        }
}

TEST(FxBassEnvelopeFilter, DefaultsRestAtALowPassFullyWet)
{
    FxBassEnvelopeFilter bass;
    EXPECT_EQ(bass.getNumParameters(), 7);
    EXPECT_EQ(bass.modeCode(), FxBassEnvelopeFilter::kLowPassCode);
    EXPECT_FLOAT_EQ(bass.resonance(), 2.0005f);
    EXPECT_EQ(bass.sweepHighHz(), 2000.0f);
    EXPECT_EQ(bass.sensitivityNow(), 0.0f);
    switchOn(bass);
    // The switch never on: the depth stays 0 and a loud input leaves the centre at 200 Hz.
    run(bass, pedaltest::dc(4410, 0.9f));
    // The low end is expected exactly, because a depth of 0 multiplies the envelope away however
    // loud the input is.
    EXPECT_EQ(bass.centreHz(), 200.0f);
    EXPECT_EQ(bass.sensitivityNow(), 0.0f);
    const BiquadCoeffs lowPass = biquad::lowPass(0.0f, 200.0f, 2.0005f, 44100.0f);
    for (double hz : {50.0, 200.0, 1000.0})
        // 0.5 %: the level's glide rests a float step from 1; float states.
        EXPECT_NEAR(gainAt(bass, hz, 44100.0) / std::abs(response(lowPass, hz, 44100.0)), 1.0, 5e-3) << hz;
}

TEST(FxBassEnvelopeFilter, CodesAndTexts)
{
    // The mode is picked by code, not by range: 0.3, 0.4 and 0.6 give LP, BP and HP, and both 0.7
    // and 0.0 read MIX.
    pedaltest::expectTexts<FxBassEnvelopeFilter>({
        {FxBassEnvelopeFilter::Mode, 0.3f, L"LP"},
        {FxBassEnvelopeFilter::Mode, 0.4f, L"BP"},
        {FxBassEnvelopeFilter::Mode, 0.6f, L"HP"},
        {FxBassEnvelopeFilter::Mode, 0.7f, L"MIX"},
        {FxBassEnvelopeFilter::Mode, 0.0f, L"MIX"},
        {FxBassEnvelopeFilter::Direction, 0.4f, L"UP"},
        {FxBassEnvelopeFilter::Direction, 0.6f, L"DOWN"},
        {FxBassEnvelopeFilter::Range, 0.4f, L"HI"},
        {FxBassEnvelopeFilter::Range, 0.6f, L"LO"},
        {FxBassEnvelopeFilter::SensitivitySwitch, 0.6f, L"ON"},
        {FxBassEnvelopeFilter::SensitivitySwitch, 0.4f, L"OFF"},
        {FxBassEnvelopeFilter::Resonance, 0.5f, L"5.0"},
    });
    FxBassEnvelopeFilter bass;
    bass.setParameter(FxBassEnvelopeFilter::Mode, 0.7f);
    // The product has to be formed in float. 0.7f is slightly below 0.7, but ten times it rounds
    // to exactly 7 in float; in double it would stay just under 7 and truncate to 6.
    EXPECT_EQ(bass.modeCode(), 7) << "trunc(10 x) in float";
    bass.setParameter(FxBassEnvelopeFilter::Range, 0.6f);
    EXPECT_EQ(bass.sweepHighHz(), 1600.0f);
    EXPECT_EQ(bass.getParameterTypeAndValueList(FxBassEnvelopeFilter::Mode),
              (IFxCommon::TypeAndValueList{1, {0.3f, 0.4f, 0.6f, 0.7f}}));
}

TEST(FxBassEnvelopeFilter, BandPassOverDryAddsToTheWholeInput)
{
    // Code 7 at the 200 Hz centre: the 0 dB band-pass in phase with the input.
    FxBassEnvelopeFilter bass;
    bass.setParameter(FxBassEnvelopeFilter::Mode, 0.7f);
    switchOn(bass);
    // The whole input plus a band-pass of gain 1 at its centre makes 2.
    EXPECT_NEAR(gainAt(bass, 200.0, 44100.0), 2.0, 1e-2);
    // Level 0: the band-pass share goes, the dry signal stays whole.
    bass.setParameter(FxBassEnvelopeFilter::Level, 0.0f);
    // The same running instance is measured again, so what is left of the level's glide has to be
    // within the 1e-3 tolerance.
    EXPECT_NEAR(gainAt(bass, 200.0, 44100.0), 1.0, 1e-3);
}

TEST(FxBassEnvelopeFilter, SensitivitySwitchGlidesAndFreezesTheDepth)
{
    FxBassEnvelopeFilter bass;
    bass.setParameter(FxBassEnvelopeFilter::SensitivitySwitch, 0.6f);
    switchOn(bass);
    const float before = bass.sensitivityNow();
    // Silence is enough here, as the depth glides by the sample and does not wait for a signal.
    run(bass, pedaltest::dc(100, 0.0f));
    // 1 % per sample toward 2 x knob 5 = 1.
    EXPECT_NEAR(bass.sensitivityNow(), 1.0 + (before - 1.0) * std::pow(0.99, 100), 1e-5);
    bass.setParameter(FxBassEnvelopeFilter::SensitivitySwitch, 0.4f);
    // Switching off stops the glide where it stands and does not send the depth back to 0. That is
    // why the centre still moves below, unlike in the defaults test, where the depth never left 0.
    const float frozen = bass.sensitivityNow();
    run(bass, pedaltest::dc(1000, 0.3f));
    EXPECT_EQ(bass.sensitivityNow(), frozen);
    EXPECT_GT(bass.centreHz(), 200.0f) << "the sweep goes on with the unscaled detector";
}

TEST(FxBassEnvelopeFilter, SweepClampsAtBothEnds)
{
    const struct
    {
        float direction;
        float centre;
    } cases[] = {{0.4f, 200.0f}, {0.6f, 3200.0f}};
    // The upper stop of 3200 Hz lies above the 2000 Hz that sweepHighHz() gives at the default
    // range, so the clamp is a limit of its own and not the end of the sweep.
    for (const auto& c : cases)
    {
        FxBassEnvelopeFilter bass;
        bass.setParameter(FxBassEnvelopeFilter::SensitivitySwitch, 0.6f);
        bass.setParameter(FxBassEnvelopeFilter::Sensitivity, 1.0f);
        bass.setParameter(FxBassEnvelopeFilter::Direction, c.direction);
        switchOn(bass);
        // A loud input drives the envelope past 1 (and 1 - e below 0).
        run(bass, pedaltest::dc(44100, 4.0f));
        // Shows that the envelope really went past 1; without that, the centre could reach its
        // value without touching the clamp.
        EXPECT_GT(bass.envelope(), 1.0f);
        EXPECT_EQ(bass.centreHz(), c.centre) << c.direction;
    }
}

TEST(SecondGenerationFilterPedals, KnobsFarOutOfRangeStayFinite)
{
    RateScope scope(22050.0f);
    const struct
    {
        // A factory instead of an instance, so that each knob and value starts from a fresh effect
        // and no state carries over from the last extreme.
        std::function<std::unique_ptr<FxCommon>()> make;
        std::vector<int> knobs;
    } effects[] = {
        {[] { return std::make_unique<FxWahHD>(); },
         {FxWahHD::Pedal, FxWahHD::Resonance, FxWahHD::FilterType, FxWahHD::LfoRate, FxWahHD::Voicing}},
        {[] { return std::make_unique<FxCryWahOrba>(); }, {FxCryWah::Pedal}},
        {[] { return std::make_unique<FxMuTronIII>(); }, {FxMuTron::Mode, FxMuTron::Resonance}},
        {[] { return std::make_unique<FxBassEnvelopeFilter>(); },
         {FxBassEnvelopeFilter::Mode, FxBassEnvelopeFilter::Resonance}},
    };
    const std::vector<float> in = testsupport::noise(8192, 11);
    for (size_t e = 0; e < std::size(effects); ++e)
        for (int knob : effects[e].knobs)
            for (float x : {-1.0f, 5.0f})
            {
                auto fx = effects[e].make();
                fx->setParameter(knob, x);
                // Index 0 is FxWahHD, so that entry must stay first in the table. Its control
                // source is changed along with the extreme: 0.5 goes with -1 and 0 goes with 5.
                if (e == 0)
                    fx->setParameter(FxWahHD::ControlSource, x < 0.0f ? 0.5f : 0.0f);
                switchOn(*fx);
                const std::vector<float> out = run(*fx, in);
                bool finite = true;
                for (float y : out)
                    finite = finite && std::isfinite(y);
                EXPECT_TRUE(finite) << e << " knob " << knob << " at " << x;
                // Finite output alone would also pass if the effect had repaired a bad block on
                // the way, so the count of recovered blocks must be zero too.
                EXPECT_EQ(fx->recoveredBlocks(), 0) << e << " knob " << knob << " at " << x;
            }
}
} // namespace second_generation_filter_pedals_test
