// The three-band compressor and its soft-knee core: knob mappings and texts,
// the band meters, the sum-back of the bands, and rate changes.
#include "CompressorTestSupport.h"
#include "Core/LibCommon.h"
#include "ORBA2/Compressor/fxThreeBandComp.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace three_band_comp_test
{
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;
using Fx = fxThreeBandComp;

TEST(ThreeBandComp, ThresholdRatioAndMakeUpKnobsSetTheCores)
{
    RateScope rate(44100.0f);
    Fx fx;
    struct Case
    {
        int knob;
        Fx::Band band;
        float x, threshold;
    } thresholds[] = {
        {Fx::LowThreshold, Fx::Low, 1.0f, -20.0f},
        {Fx::MidThreshold, Fx::Mid, 0.0f, 6.0f},
        {Fx::HighThreshold, Fx::High, 0.5f, -7.0f},
    };
    for (const auto& c : thresholds)
    {
        fx.setParameter(c.knob, c.x);
        EXPECT_FLOAT_EQ(fx.core(c.band).gainLaw().threshold(), c.threshold) << c.knob;
        EXPECT_EQ(fx.core(c.band).gainLaw().knee(), 0.5f);
    }
    // Threshold knob 0: +6 dB, no bend, the slope from 4.5 dB.
    EXPECT_LT(fx.core(Fx::Mid).gainLaw().kneeWidth(), 0.0f);
    EXPECT_FLOAT_EQ(fx.core(Fx::Mid).gainLaw().upperBound(), 4.5f);

    fx.setParameter(Fx::LowRatio, 1.0f);
    EXPECT_FLOAT_EQ(fx.core(Fx::Low).gainLaw().ratioValue(), 10.0f);
    fx.setParameter(Fx::LowRatio, 0.0f);
    EXPECT_FLOAT_EQ(fx.core(Fx::Low).gainLaw().ratioValue(), 1.0f);
    fx.setParameter(Fx::HighGain, 1.0f);
    EXPECT_NEAR(fx.core(Fx::High).makeUpGain(), std::pow(10.0f, 12.0f / 20.0f), 1e-5f);
    fx.setParameter(Fx::OutputGain, 0.0f);
    EXPECT_NEAR(fx.outputTarget(), std::pow(10.0f, -10.0f / 20.0f), 1e-6f);
}

TEST(ThreeBandComp, Texts)
{
    Fx fx;
    struct Case
    {
        int knob;
        float x;
        const wchar_t* text;
    } cases[] = {
        {Fx::LowThreshold, 1.0f, L"-20.0dB"}, {Fx::MidThreshold, 0.0f, L"6.0dB"},
        {Fx::LowRatio, 1.0f, L"10.0:1"},      {Fx::HighRatio, 0.0f, L"1.0:1"},
        {Fx::LowAttack, 0.0f, L"0.5ms"},      {Fx::MidAttack, 0.3f, L"30ms"},
        {Fx::HighRelease, 0.5f, L"1010ms"},   {Fx::LowGain, 0.5f, L"0.0dB"},
        {Fx::LowMidCrossover, 0.1f, L"174Hz"}, {Fx::MidHighCrossover, 0.3f, L"2640Hz"},
        {Fx::OutputGain, 1.0f, L"10.0dB"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fx.getParameterText(c.knob, c.x), c.text) << c.knob;
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob;
    }
    // Off the table: nothing stored, an empty stored text, tenths for a given value.
    fx.setParameter(18, 0.7f);
    EXPECT_EQ(fx.getParameter(18), 0.0f);
    EXPECT_EQ(fx.getParameterText(18), L"");
    EXPECT_EQ(fx.getParameterText(18, 0.7f), L"7.0");
    EXPECT_EQ(fx.getNumParameters(), 18);
}

TEST(ThreeBandComp, BandMetersBeforeAudioAndUnderLoad)
{
    RateScope rate(44100.0f);
    Fx fx;
    for (int id = 0; id < 3; ++id)
    {
        EXPECT_EQ(fx.realtimeDataSize(id), 4);
        EXPECT_EQ(reading(fx, id), -20.0f) << id; // no gain yet: -inf clamped
    }
    float value = 0.0f;
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
    EXPECT_FALSE(fx.getRealtimeData(3, &value, sizeof value));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));

    // A loud 60 Hz tone with the low threshold at -20 dB: the low band
    // reduces, within the meter's range; silence brings every band back to 0.
    fx.setParameter(Fx::LowThreshold, 1.0f);
    switchOn(fx);
    std::vector<float> tone(8192);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * 60.0 * static_cast<double>(i) / 44100.0));
    run(fx, tone);
    EXPECT_LT(reading(fx, 0), -3.0f);
    EXPECT_GE(reading(fx, 0), -20.0f);
    run(fx, comptest::constant(44100 * 6, 0.0f)); // the low release is 1 s
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(reading(fx, id), 0.0f) << id;
}

TEST(ThreeBandComp, NeutralCoresGiveTheInputTimesTheOutputGain)
{
    for (float r : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope rate(r);
        Fx fx;
        for (int band : {Fx::LowRatio, Fx::MidRatio, Fx::HighRatio})
            fx.setParameter(band, 0.0f);
        for (int band : {Fx::LowGain, Fx::MidGain, Fx::HighGain})
            fx.setParameter(band, 0.5f);
        fx.setParameter(Fx::OutputGain, 0.75f); // +5 dB
        switchOn(fx, 4096);
        const auto in = testsupport::uniformNoise(4096, 1.0f, 11);
        const auto out = run(fx, in);
        const float gain = std::pow(10.0f, 5.0f / 20.0f);
        for (size_t i = 0; i < in.size(); ++i)
            // A 1 % glide settles within 50 float steps of its target (a smaller
            // step rounds away): about 3e-6 relative for each of the make-up and
            // output gains; the bands add back up within a few more steps.
            ASSERT_NEAR(out[i], in[i] * gain, 2e-5f * std::fabs(in[i] * gain) + 1e-6f) << r << " sample " << i;
    }
}

TEST(ThreeBandComp, RateChangeRedesignsAsAFreshInstance)
{
    Fx moved;
    {
        RateScope rate(44100.0f);
        moved.fxOnSampleRateChanged();
    }
    RateScope rate(96000.0f);
    moved.fxOnSampleRateChanged();
    Fx fresh;
    for (int b = 0; b < Fx::BandCount; ++b)
    {
        const auto band = static_cast<Fx::Band>(b);
        EXPECT_EQ(moved.core(band).attackShare(), fresh.core(band).attackShare()) << b;
        EXPECT_EQ(moved.core(band).releaseShare(), fresh.core(band).releaseShare()) << b;
        EXPECT_EQ(moved.core(band).gainLaw().knee(), 0.5f);
    }
    for (int which : {0, 1})
    {
        EXPECT_EQ(moved.crossover(which).b0, fresh.crossover(which).b0);
        EXPECT_EQ(moved.crossover(which).a1, fresh.crossover(which).a1);
        EXPECT_EQ(moved.crossover(which).a2, fresh.crossover(which).a2);
    }
}
} // namespace three_band_comp_test
