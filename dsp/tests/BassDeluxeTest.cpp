// The gated bass drive: knob laws (cut corners past the knob's ends too),
// the gate's coefficient and glide, the blend with the untouched input, the
// Muff tone table at every rate, and a hot input held off the curve's pole.
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/FxCommon.h"
#include "DriveTestSupport.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Distortion/fxBassDeluxe.h"
#include "Tables/Taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace bass_deluxe_test
{
using drivetest::Probe;
using drivetest::RateScope;
using K = fxBassDeluxe;

TEST(BassDeluxe, BothIdsAndTheKnobLaws)
{
    RateScope scope(44100.0f);
    for (const char* id : {"ORBA.BassDeluxe", "TRV.BassDeluxe"})
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(dynamic_cast<fxBassDeluxe*>(fx.get()), nullptr) << id;
        drivetest::expectDefaultsAndIgnoredIndices(*fx, {0.6f, 0.5f, 0.5f, 0.6f, 0.5f, 0.0f, 1.0f}, id);
    }

    fxBassDeluxe fx;
    EXPECT_EQ(fx.lowCutHz(), 125.0f);
    EXPECT_EQ(fx.highCutHz(), 10000.0f);
    EXPECT_FLOAT_EQ(fx.gateThreshold(), 0.015f);
    EXPECT_EQ(fx.levelTarget(), 1.0f);
    EXPECT_EQ(fx.blendTarget(), 0.6f);

    struct Law
    {
        int knob;
        float x;
        float (*read)(const fxBassDeluxe&);
        float expected;
    } laws[] = {
        {K::LowCut, 1.0f, [](const K& f) { return f.lowCutHz(); }, 1750.0f}, // not 125 + 1625 a(1)
        {K::LowCut, 0.5f, [](const K& f) { return f.lowCutHz(); }, 125.0f + 1625.0f * audioTaper(0.5f)},
        {K::HighCut, 0.0f, [](const K& f) { return f.highCutHz(); }, 60.0f},
        {K::HighCut, 1.0f, [](const K& f) { return f.highCutHz(); }, 10000.0f},
        {K::Level, 1.0f, [](const K& f) { return f.levelTarget(); }, 5.0118723f},
        {K::Level, 0.0f, [](const K& f) { return f.levelTarget(); }, 0.19952623f},
        {K::GateThreshold, 1.0f, [](const K& f) { return f.gateThreshold(); }, 0.03f},
        {K::GateThreshold, 0.0f, [](const K& f) { return f.gateThreshold(); }, 0.0f},
        {K::Gain, 1.0f, [](const K& f) { return f.gainTaper().targetGain(); }, 0.9988111f},
    };
    for (const Law& l : laws)
    {
        fx.setParameter(l.knob, l.x);
        EXPECT_FLOAT_EQ(l.read(fx), l.expected) << l.knob << " " << l.x;
    }
    EXPECT_EQ(fx.lowCutHz(), 125.0f + 1625.0f * audioTaper(0.5f));

    // Above 1 (and NaN) the low cut keeps its corner; below 0 it falls under 125 Hz.
    fx.setParameter(K::LowCut, 1.0f);
    for (float beyond : {1.5f, 100.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        fx.setParameter(K::LowCut, beyond);
        EXPECT_EQ(fx.lowCutHz(), 1750.0f) << beyond;
    }
    fx.setParameter(K::LowCut, -0.2f);
    EXPECT_LT(fx.lowCutHz(), 125.0f);
    fx.setParameter(K::HighCut, -0.5f);
    EXPECT_LT(fx.highCutHz(), 0.0f); // the section's design holds it at its lowest corner
}

TEST(BassDeluxe, GateCoefficientUsesTheRateInWholeHertz)
{
    struct Case
    {
        float rate;
        double wholeHz;
    } cases[] = {{44100.0f, 44100.0}, {22050.0f, 22050.0}, {96000.0f, 96000.0}, {48000.75f, 48000.0}};
    for (const Case& c : cases)
    {
        RateScope scope(c.rate);
        fxBassDeluxe fx;
        EXPECT_EQ(fx.gateCoefficient(),
                  static_cast<float>(1.0 - std::exp(-2.0 * static_cast<double>(LibCommon::pi) * 30.0 / c.wholeHz)))
            << c.rate;
    }
    RateScope scope(44100.0f);
    EXPECT_NEAR(fxBassDeluxe().gateCoefficient(), 0.0042652f, 1e-7f);
}

TEST(BassDeluxe, GateOpensAtItsThresholdAndGlides)
{
    RateScope scope(44100.0f);
    // Threshold 0: even silence opens it (|x| >= 0), and the gain glides to 1.
    Probe<fxBassDeluxe> open;
    open.setParameter(K::GateThreshold, 0.0f);
    EXPECT_EQ(open.gateGain(), 0.0f);
    open.run(std::vector<float>(300, 0.0f));
    const float after300 = open.gateGain();
    EXPECT_NEAR(after300, 1.0f - std::pow(1.0f - open.gateCoefficient(), 300.0f), 1e-4f);
    // The glide is formed in float: it rests where its step falls under half
    // a unit in the last place, about 7e-6 short of 1.
    open.run(std::vector<float>(8000, 0.0f));
    EXPECT_NEAR(open.gateGain(), 1.0f, 1e-5f);

    // Threshold 1 (0.03): a level of 0.02 keeps it shut, 0.05 opens it.
    Probe<fxBassDeluxe> shut;
    shut.setParameter(K::GateThreshold, 1.0f);
    shut.run(std::vector<float>(8000, 0.02f));
    EXPECT_EQ(shut.gateGain(), 0.0f);
    shut.run(std::vector<float>(8000, -0.05f));
    EXPECT_NEAR(shut.gateGain(), 1.0f, 1e-5f);
}

TEST(BassDeluxe, BlendZeroIsTheDryInputAtTheLevel)
{
    RateScope scope(44100.0f);
    Probe<fxBassDeluxe> fx;
    fx.setParameter(K::Blend, 0.0f);
    fx.setParameter(K::Level, 1.0f);
    const std::vector<float> in = drivetest::sine(20000, 80.0, 0.4f, 44100.0);
    const std::vector<float> out = fx.run(in);
    // Both glides have settled after 10000 samples; the level's float step
    // rests a few parts in a million short of its target.
    for (size_t i = 10000; i < in.size(); ++i)
        ASSERT_NEAR(out[i], 5.0118723f * in[i], 1e-5f * 5.0118723f * std::fabs(in[i]) + 1e-7f) << i;

    // Blend 1 plays only the driven path: with the gate shut it is silent
    // while the input still sounds below the threshold.
    Probe<fxBassDeluxe> wet;
    wet.setParameter(K::Blend, 1.0f);
    wet.setParameter(K::GateThreshold, 1.0f);
    const std::vector<float> quiet = wet.run(drivetest::sine(20000, 80.0, 0.02f, 44100.0));
    EXPECT_LT(drivetest::peakFrom(quiet, 10000), 1e-6f);
}

TEST(BassDeluxe, MuffToneTableAtEveryRate)
{
    // Computed from the Muff rows where no stored table exists (32000 Hz, the
    // four full rates), the stored one at 22050 Hz.
    for (float rate : {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        RateScope scope(rate);
        fxBassDeluxe fx;
        const KnobTable* table = fx.toneStage().knobData();
        ASSERT_NE(table, nullptr) << rate;
        for (int r = 0; r < kKnobRows; ++r)
        {
            EXPECT_EQ((*table)[r][0], kToneKnobMuffRows[r].lowGain);
            // b0 of the corner rule in float against double: a few parts in 1e7.
            EXPECT_NEAR((*table)[r][3], drivetest::ruleB0(kToneKnobMuffRows[r].cornerA, rate), 2e-6) << rate;
            EXPECT_NEAR((*table)[r][4], drivetest::ruleB0(kToneKnobMuffRows[r].cornerB, rate), 2e-6) << rate;
        }
    }
    RateScope slow(22050.0f);
    fxBassDeluxe fx;
    EXPECT_EQ(fx.toneStage().knobData(), &kToneKnobMuff_22);

    // A rate change installs the table of the new rate.
    RateScope fast(44100.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_NEAR((*fx.toneStage().knobData())[0][3], drivetest::ruleB0(kToneKnobMuffRows[0].cornerA, 44100.0), 2e-6);
}

TEST(BassDeluxe, HotInputStaysFiniteAtFullGain)
{
    RateScope scope(44100.0f);
    Probe<fxBassDeluxe> fx;
    fx.setParameter(K::Gain, 1.0f);
    fx.setParameter(K::LowCut, 1.0f);
    fx.setParameter(K::Level, 1.0f);
    // Peaks far past the curve's pole at 3.156.
    const std::vector<float> out = fx.run(drivetest::sine(20000, 2000.0, 20.0f, 44100.0));
    for (float y : out)
        ASSERT_TRUE(std::isfinite(y));
    EXPECT_GT(drivetest::peakFrom(out, 10000), 0.1f);
}
} // namespace bass_deluxe_test
