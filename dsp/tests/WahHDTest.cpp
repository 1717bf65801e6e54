// The multi-mode wah "TRV.WahHD": the sweep's curve and sections, texts and
// out-of-range answers, the type switch and its filter state, the three
// control sources, the realtime pedal position and the mix.
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "ORBA2/Filter/FxWahHD.h"
#include "ORBA2/Filter/WahHDSweep.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wah_hd_test
{
using dsptest::RateScope;
using pedaltest::gainAt;
using pedaltest::run;
using pedaltest::switchOn;

// The wet path alone, with nothing but the swept section coloured: boost off,
// both equalisers at 0 dB, fully wet, the pedal knob in charge.
void plainWet(FxWahHD& wah, float type, float pedal)
{
    // The type argument is a knob value in thousandths, not a type code: 0.001 selects the
    // band-pass and 0.5 gives code 500. The equalisers are not set here, so their 0 dB comes from
    // what the instance already holds; call this on a fresh wah.
    wah.setParameter(FxWahHD::FilterType, type);
    wah.setParameter(FxWahHD::BoostSwitch, 0.0f);
    wah.setParameter(FxWahHD::ControlSource, 0.0f);
    wah.setParameter(FxWahHD::Pedal, pedal);
    wah.setParameter(FxWahHD::Mix, 1.0f);
}

// Tests that both poles of 1 + a1/z + a2/z^2 lie inside the unit circle, with a0 already
// normalised to 1. For a1 = -1.9 and a2 = 0.95 the three terms are 0.95 < 1, 0.05 > 0 and 3.85 >
// 0, so it passes. The comparisons are strict, so a pole on the circle fails, and so does a NaN
// coefficient.
bool stable(const BiquadCoeffs& c)
{
    return c.a2 < 1.0f && 1.0f + c.a1 + c.a2 > 0.0f && 1.0f - c.a1 + c.a2 > 0.0f;
}

TEST(WahHDSweep, PedalCurveEnds)
{
    const wahhd::SweepPoint heel = wahhd::sweepPoint(0.0f, 0.0f, -8.0f);
    EXPECT_EQ(heel.p, 0.0f);
    EXPECT_EQ(heel.c, 0.0f);
    EXPECT_EQ(heel.offsetDb, 0.0f);
    EXPECT_EQ(wahhd::centreHz(heel.p, 320.0f, 1280.0f), 320.0f);

    // a(1) = 0.99881, so the toe stays just below fHi.
    const wahhd::SweepPoint toe = wahhd::sweepPoint(1.0f, 0.0f, -8.0f);
    // 0.99881^1.3 is about 0.99845. A straight line from 200 to 1000 Hz then gives 998.8 Hz,
    // inside the bounds below; a geometric sweep would give 997.5 Hz and fail.
    EXPECT_NEAR(toe.p, std::pow(0.99881, 1.3), 1e-5);
    EXPECT_NEAR(toe.c, 0.9997, 1e-3);
    EXPECT_NEAR(toe.offsetDb, -8.0f * toe.c, 1e-5f);
    const float top = wahhd::centreHz(toe.p, 200.0f, 1000.0f);
    EXPECT_LT(top, 1000.0f);
    EXPECT_GT(top, 998.0f);
}

TEST(WahHDSweep, SectionsAreTheCookbookFormsAtTheWahsGainsAndQs)
{
    const float rate = 44100.0f;
    const wahhd::SweepPoint mid = wahhd::sweepPoint(0.5f, 0.0f, -8.0f);
    const float f = wahhd::centreHz(mid.p, 400.0f, 2400.0f), k = 2.0f;
    // The quartic runs from 0 at p = 0 to about 1.001 at p = 1, so the peaking Q falls from 2 k at
    // the heel to about 0.5 k at the toe.
    const double peaking = 2.1152706095436198 * mid.p - 1.8343599286129699 * std::pow(mid.p, 2)
                           + 0.94106281652210599 * std::pow(mid.p, 3) - 0.22107451031703801 * std::pow(mid.p, 4);
    // The sections differ in what drives their Q: the low-pass follows c, from 8.5 k down to 3.5
    // k, while the band-pass follows p, from 0.4 k to 0.3 k. With k = 2 rather than 1, a section
    // that ignored k would show.
    const struct
    {
        int type;
        BiquadCoeffs expected;
    } cases[] = {
        {wahhd::LowPass, biquad::lowPass(mid.offsetDb, f, (8.5f - 5.0f * mid.c) * k, rate)},
        {wahhd::BandPass, biquad::peak(40.0f + mid.offsetDb, f, (0.4f - 0.1f * mid.p) * k, rate)},
        {wahhd::Peaking, biquad::peak(20.0f + mid.offsetDb, f, static_cast<float>(2.0 - 1.5 * peaking) * k, rate)},
    };
    for (const auto& c : cases)
    {
        const BiquadCoeffs got = wahhd::section(c.type, mid, f, k, rate);
        // The peaking curve is rounded to float before the Q is formed.
        EXPECT_NEAR(got.b0, c.expected.b0, 1e-5f * std::fabs(c.expected.b0)) << c.type;
        EXPECT_FLOAT_EQ(got.a1, c.expected.a1) << c.type;
        EXPECT_NEAR(got.a2, c.expected.a2, 1e-6f) << c.type;
    }
}

TEST(WahHDSweep, EverySectionStaysStableAtEveryRate)
{
    // 0.125 is exact in binary, so s reaches 1.0 itself and the toe is included. The k values
    // bracket the two resonance laws checked in DefaultsAndVoicings: 0.5 is the low-pass law with
    // a = 0, and 4.0 the band-pass law with a = 1.
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 96000.0f})
        for (int type = 0; type < wahhd::TypeCount; ++type)
            for (float s = 0.0f; s <= 1.0f; s += 0.125f)
                for (float k : {0.5f, 4.0f})
                {
                    const wahhd::SweepPoint point = wahhd::sweepPoint(s, 0.0f, -8.0f);
                    EXPECT_TRUE(stable(wahhd::section(type, point, wahhd::centreHz(point.p, 200.0f, 2600.0f), k, rate)))
                        << rate << " " << type << " " << s << " " << k;
                }
}

TEST(FxWahHD, OutOfRangeIndicesAndRealtimeData)
{
    FxWahHD wah;
    // Valid indices are 0 to 11, so 12 is the first one past the end. The text of a stored value
    // answers "empty" there, but a value passed in is still formatted, at ten times its size.
    EXPECT_EQ(wah.getNumParameters(), 12);
    EXPECT_EQ(wah.getParameter(12), -1.0f);
    EXPECT_EQ(wah.getParameterText(12), L"empty");
    EXPECT_EQ(wah.getParameterText(12, 0.5f), L"5.0");
    wah.setParameter(12, 0.5f); // ignored
    EXPECT_EQ(wah.realtimeDataSize(FxWahHD::kPedalPositionData), 4);
    EXPECT_EQ(wah.realtimeDataSize(1), 0);

    // Starts at -1 so that the 0 read back proves the successful call wrote to it.
    float position = -1.0f;
    EXPECT_FALSE(wah.getRealtimeData(1, &position, 4));
    EXPECT_FALSE(wah.getRealtimeData(FxWahHD::kPedalPositionData, nullptr, 4));
    ASSERT_TRUE(wah.getRealtimeData(FxWahHD::kPedalPositionData, &position, 4));
    EXPECT_EQ(position, 0.0f);

    plainWet(wah, 0.0f, 1.0f);
    switchOn(wah);
    // The reported position is the smoothed pedal, not the knob, so some samples must run before
    // it can leave 0 towards the knob's 1.
    run(wah, pedaltest::dc(100, 0.0f));
    ASSERT_TRUE(wah.getRealtimeData(FxWahHD::kPedalPositionData, &position, 4));
    EXPECT_EQ(position, wah.smoothedPedal());
    EXPECT_GT(position, 0.0f);
}

TEST(FxWahHD, Texts)
{
    // Type and voicing count in thousandths, but treat excess differently: type 0.005 reads
    // "error", while voicing 1.0 is held at the sixth. Mix raises the wet share over its lower
    // half and lowers the dry share over its upper half, so 0.75 leaves 2 x (1 - 0.75) = 50 % dry.
    pedaltest::expectTexts<FxWahHD>({
        {FxWahHD::FilterType, 0.0f, L"LPF"},
        {FxWahHD::FilterType, 0.001f, L"BPF"},
        {FxWahHD::FilterType, 0.002f, L"PKF"},
        {FxWahHD::FilterType, 0.005f, L"error"},
        {FxWahHD::FilterType, -1.0f, L"LPF"},
        {FxWahHD::Voicing, 0.0f, L"1"},
        {FxWahHD::Voicing, 0.003f, L"4"},
        {FxWahHD::Voicing, 1.0f, L"6"},
        {FxWahHD::Resonance, 0.5f, L"50"},
        {FxWahHD::LowEq, 1.0f, L"15.0 dB"},
        {FxWahHD::HighEq, 0.5f, L"0.0 dB"},
        {FxWahHD::BoostLevel, 0.3f, L"3.0"},
        {FxWahHD::BoostSwitch, 1.0f, L"Boost ON"},
        {FxWahHD::BoostSwitch, 0.5f, L"Boost OFF"},
        {FxWahHD::ControlSource, 1.0f, L"ENVELOPE"},
        {FxWahHD::ControlSource, 0.5f, L"LFO"},
        {FxWahHD::ControlSource, 0.0f, L"MANUAL"},
        {FxWahHD::Pedal, 0.25f, L"2.5"},
        {FxWahHD::LfoRate, 0.0f, L"0.20 Hz"},
        {FxWahHD::LfoRate, 1.0f, L"2.00 Hz"},
        {FxWahHD::EnvelopeSensitivity, 0.6f, L"6.0"},
        {FxWahHD::Mix, 0.0f, L"Dry 100%  Wet 0%"},
        {FxWahHD::Mix, 0.5f, L"Dry 100%  Wet 100%"},
        {FxWahHD::Mix, 0.75f, L"Dry 50%  Wet 100%"},
        {FxWahHD::Mix, 1.0f, L"Dry 0%  Wet 100%"},
    });
}

TEST(FxWahHD, DefaultsAndVoicings)
{
    FxWahHD wah;
    EXPECT_EQ(wah.filterType(), wahhd::BandPass);
    EXPECT_EQ(wah.sweepLowHz(), 450.0f);
    EXPECT_EQ(wah.sweepHighHz(), 1620.0f);
    EXPECT_EQ(wah.source(), FxWahHD::Envelope);
    // 0.001 x 44100 = 44.1, rounded to 44. No RateScope is set here, so this relies on the default
    // rate.
    EXPECT_EQ(wah.envelopeBlockLength(), 44);
    // Band-pass law: k = 3.3 a(0.5) + 0.7, trim 10^((7 a(0.5) - 1) / 20).
    EXPECT_FLOAT_EQ(wah.resonanceScale(), 3.3f * audioTaper(0.5f) + 0.7f);
    EXPECT_NEAR(wah.trimTarget(), std::pow(10.0, (7.0 * audioTaper(0.5f) - 1.0) / 20.0), 1e-6);

    // The knob times 1000 picks the row: 0.0004 gives 0.4 and stays on the first, and 1.0 gives
    // 1000 and is held at the last.
    const struct
    {
        float knob;
        float low, high;
    } voicings[] = {{0.0f, 200, 1000},   {0.0004f, 200, 1000}, {0.001f, 320, 1280}, {0.002f, 450, 1620},
                    {0.003f, 600, 1860}, {0.004f, 400, 2400},  {0.005f, 200, 2600}, {1.0f, 200, 2600}};
    for (const auto& v : voicings)
    {
        wah.setParameter(FxWahHD::Voicing, v.knob);
        EXPECT_EQ(wah.sweepLowHz(), v.low) << v.knob;
        EXPECT_EQ(wah.sweepHighHz(), v.high) << v.knob;
    }

    // The low-pass law: k = 2.5 a(x) + 0.5 and no trim.
    wah.setParameter(FxWahHD::FilterType, 0.0f);
    // The resonance knob has not moved, so changing the type alone must recompute both scale and
    // trim.
    EXPECT_FLOAT_EQ(wah.resonanceScale(), 2.5f * audioTaper(0.5f) + 0.5f);
    EXPECT_EQ(wah.trimTarget(), 1.0f);
}

TEST(FxWahHD, OnlyANewTypeClearsTheSweptFilter)
{
    FxWahHD wah;
    switchOn(wah);
    run(wah, testsupport::noise(4096, 7));
    const wahsection::FloatSection before = wah.sweptSection();
    // Without a non-zero state here, the zeros expected after the type change would prove nothing.
    ASSERT_NE(before.s1, 0.0f);

    // No audio runs between the setter and the reads, so any change in the state comes from
    // setParameter itself.
    wah.setParameter(FxWahHD::FilterType, 0.001f); // the type it has
    EXPECT_EQ(wah.sweptSection().s1, before.s1);
    EXPECT_EQ(wah.sweptSection().s2, before.s2);

    wah.setParameter(FxWahHD::FilterType, 0.002f);
    EXPECT_EQ(wah.filterType(), wahhd::Peaking);
    EXPECT_EQ(wah.sweptSection().s1, 0.0f);
    EXPECT_EQ(wah.sweptSection().s2, 0.0f);
}

TEST(FxWahHD, PedalAtTheHeelCentresTheSweepOnItsLowEnd)
{
    // Band-pass at the heel: a +40 dB peak at fLo, times the type's 0.1 and the trim.
    FxWahHD wah;
    plainWet(wah, 0.001f, 0.0f);
    wah.setParameter(FxWahHD::Voicing, 0.001f); // 320 .. 1280 Hz
    switchOn(wah);
    // 40 dB is a factor of 100; the sweep's offset is 0 dB at the heel and takes nothing off it.
    const double expected = 100.0 * 0.1 * wah.trimTarget();
    // 1 %: the glides of trim, scale and mix have long settled; float coefficients.
    EXPECT_NEAR(gainAt(wah, 320.0, 44100.0, 0.01f) / expected, 1.0, 1e-2);
    FxWahHD off;
    plainWet(off, 0.001f, 0.0f);
    off.setParameter(FxWahHD::Voicing, 0.001f);
    switchOn(off);
    EXPECT_LT(gainAt(off, 640.0, 44100.0, 0.01f), 0.3 * expected) << "an octave up lies well off the peak";
}

TEST(FxWahHD, UnknownTypePassesTheSweptStage)
{
    // Type code 500: the swept stage passes; the last valid type's scale
    // (band-pass, 0.1) and trim still apply.
    FxWahHD wah;
    plainWet(wah, 0.5f, 0.3f);
    EXPECT_EQ(wah.filterType(), 500);
    EXPECT_EQ(wah.getParameterText(FxWahHD::FilterType), L"error");
    switchOn(wah);
    EXPECT_NEAR(gainAt(wah, 1000.0, 44100.0) / (0.1 * wah.trimTarget()), 1.0, 1e-3);
    // A stage that passes its input does not run the section, so its state stays at zero.
    EXPECT_EQ(wah.sweptSection().s1, 0.0f);
}

TEST(FxWahHD, MixAtZeroGivesTheDrySignal)
{
    FxWahHD wah;
    wah.setParameter(FxWahHD::Mix, 0.0f);
    EXPECT_EQ(wah.wetTarget(), 0.0f);
    EXPECT_EQ(wah.dryTarget(), 1.0f);
    switchOn(wah);
    // After 20000 samples 0.999^20000, about 2e-9, of the glide's distance is left, so only float
    // rounding remains in the tolerance below.
    run(wah, pedaltest::dc(20000, 0.0f));
    const std::vector<float> in = testsupport::noise(4096, 3);
    const std::vector<float> out = run(wah, in);
    // The wet share starts at 0 and stays there; the dry glide (0.1 % per
    // sample, in float) rests within 3e-5 of unity.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 3e-5f) << i;
}

TEST(FxWahHD, ControlSources)
{
    RateScope scope(44100.0f);
    FxWahHD wah;
    wah.setParameter(FxWahHD::Pedal, 0.7f);
    wah.setParameter(FxWahHD::ControlSource, 0.5f);
    EXPECT_EQ(wah.source(), FxWahHD::Oscillator);
    EXPECT_FLOAT_EQ(wah.oscillatorHz(), 1.8f * audioTaper(0.5f) + 0.2f);
    switchOn(wah);
    run(wah, pedaltest::dc(1000, 0.0f));
    EXPECT_NE(wah.pedalPosition(), 0.7f) << "the oscillator moves the pedal";

    wah.setParameter(FxWahHD::ControlSource, 0.0f);
    // Read before any further sample runs: the switch to manual itself must restore the knob's
    // value, which the oscillator must not have overwritten.
    EXPECT_EQ(wah.pedalPosition(), 0.7f) << "back to manual, the knob's position returns";

    // Envelope: the position changes once per block of round(0.001 rate) samples.
    // The first sample takes the last block's mean (0 here), then the
    // follower fills its first block.
    wah.setParameter(FxWahHD::ControlSource, 1.0f);
    run(wah, {0.2f}, 1);
    EXPECT_EQ(wah.pedalPosition(), 0.0f);
    std::vector<int> changes;
    float last = wah.pedalPosition();
    // One sample has already run, so i counts samples since the switch to the envelope, and
    // changes can fall at 44, 88, 132 and 176.
    for (int i = 2; i <= 200; ++i)
    {
        run(wah, {0.2f}, 1);
        if (wah.pedalPosition() != last)
            changes.push_back(i);
        last = wah.pedalPosition();
    }
    // Guards the loop below, which would pass on an empty list.
    ASSERT_GE(changes.size(), 3u);
    for (int at : changes)
        EXPECT_EQ(at % 44, 0) << at;
}

TEST(FxWahHD, EnvelopeBlockFollowsTheRate)
{
    for (const auto& [rate, length] : {std::pair{22050.0f, 22}, {48000.0f, 48}, {96000.0f, 96}})
    {
        // The scope comes before the wah so that the instance is built at the rate under test.
        RateScope scope(rate);
        FxWahHD wah;
        EXPECT_EQ(wah.envelopeBlockLength(), length) << rate;
    }
}
} // namespace wah_hd_test
