// The power stage of the modular pedals: voltage and ratio choices, the input
// gain they leave, the threshold ranges and the compression flag.
#include "CompressorTestSupport.h"
#include "MivoDelay/fxMivoPedalPower.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pedal_power_test
{
using comptest::constant;
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;
using P = fxMivoPedalPower;

TEST(PedalPower, DefaultsReduceASteadyInputByTheRatio)
{
    RateScope rate(44100.0f);
    P fx;
    const wchar_t* texts[] = {L"18V", L"MID", L"MID", L"2:1", L"5.0", L"5.0"};
    for (int i = 0; i < P::Count; ++i)
        EXPECT_EQ(fx.getParameterText(i), texts[i]) << i;
    EXPECT_EQ(fx.getNumParameters(), 6);
    EXPECT_EQ(fx.compressor().gainLaw().threshold(), -7.5f);
    EXPECT_EQ(fx.inputGain(), 1.0f);
    switchOn(fx);
    EXPECT_EQ(reading(fx, 0), 0.0f);
    const float in = std::pow(10.0f, -1.5f / 20.0f);
    const auto out = run(fx, constant(4 * 44100, in));
    // 6 dB over the threshold at 2:1 leave 3 dB of reduction. The detector
    // (40 ms attack, 575 ms release) settles 0.59 dB under a steady input,
    // which takes 0.29 dB off that.
    EXPECT_NEAR(20.0 * std::log10(out.back() / in), -3.0, 0.35);
    EXPECT_EQ(reading(fx, 0), 1.0f);
}

TEST(PedalPower, VoltageGainSurvivesOneToOne)
{
    P fx;
    fx.setParameter(P::Voltage, 0.0f);
    fx.setParameter(P::Ratio, 0.6f);
    EXPECT_EQ(fx.getParameterText(P::Voltage), L"6V");
    EXPECT_EQ(fx.getParameterText(P::Ratio), L"4:1");
    EXPECT_NEAR(fx.inputGain(), 5.623413f, 1e-6f);
    fx.setParameter(P::Ratio, 0.1f); // 1:1 keeps the gain
    EXPECT_NEAR(fx.inputGain(), 5.623413f, 1e-6f);
    fx.setParameter(P::Voltage, 0.003f); // so does a voltage change at 1:1...
    EXPECT_NEAR(fx.inputGain(), 5.623413f, 1e-6f);
    EXPECT_EQ(fx.compressor().gainLaw().threshold(), -7.5f); // ...which still moves the range
    fx.setParameter(P::Ratio, 0.4f); // back to 2:1: the gain of 18V
    EXPECT_EQ(fx.inputGain(), 1.0f);
}

TEST(PedalPower, ChoicesByTheirCuts)
{
    P fx;
    struct Voltage
    {
        float x;
        const wchar_t* text;
        float gain, top, bottom;
    } voltages[] = {
        {0.0f, L"6V", 5.623413f, -30.0f, -45.0f},   {0.0015f, L"9V", 3.1622777f, -20.0f, -35.0f},
        {0.002f, L"12V", 1.7782794f, -10.0f, -25.0f}, {0.003f, L"18V", 1.0f, 0.0f, -15.0f},
        {0.004f, L"??V", 1.0f, 0.0f, -15.0f},       {5.0f, L"??V", 1.0f, 0.0f, -15.0f},
    };
    for (const auto& c : voltages)
    {
        fx.setParameter(P::Voltage, c.x);
        EXPECT_EQ(fx.getParameterText(P::Voltage), c.text) << c.x;
        EXPECT_EQ(fx.getParameter(P::Voltage), c.x);
        EXPECT_EQ(fx.inputGain(), c.gain) << c.x;
        fx.setParameter(P::Threshold, 0.0f);
        EXPECT_EQ(fx.compressor().gainLaw().threshold(), c.top) << c.x;
        fx.setParameter(P::Threshold, 1.0f);
        EXPECT_EQ(fx.compressor().gainLaw().threshold(), c.bottom) << c.x;
    }
    struct Text
    {
        int knob;
        float x;
        const wchar_t* text;
    } texts[] = {
        {P::Attack, 0.29f, L"SLOW"}, {P::Attack, 0.3f, L"MID"}, {P::Attack, 0.8f, L"FAST"},
        {P::Release, 0.0f, L"SLOW"}, {P::Release, 0.79f, L"MID"}, {P::Release, 1.0f, L"FAST"},
        {P::Ratio, 0.19f, L"1:1"},   {P::Ratio, 0.2f, L"2:1"},    {P::Ratio, 0.5f, L"4:1"},
        {P::Ratio, 0.8f, L"8:1"},    {P::Threshold, 0.25f, L"2.5"}, {P::OutputLevel, 0.0f, L"0.0"},
    };
    for (const auto& c : texts)
    {
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
    }
    // Given values show as tenths.
    EXPECT_EQ(fx.getParameterText(P::Ratio, 0.5f), L"5.0");
    EXPECT_EQ(fx.compressor().outputTarget(), 1.0f);
}

TEST(PedalPower, FlagAtOneToOneAndMeterQueries)
{
    RateScope rate(44100.0f);
    P fx;
    fx.setParameter(P::Ratio, 0.0f);
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    float v = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &v, 4));
    switchOn(fx);
    const auto out = run(fx, constant(44100, 0.9f));
    EXPECT_EQ(fx.compressor().gainLaw().lastGain(), 1.0f);
    EXPECT_EQ(reading(fx, 0), 1.0f);
    EXPECT_NEAR(out.back(), 0.9f, 1e-5f); // the level's float glide rests a few millionths short of 1
    // Silence: the envelope falls under 1e-5 (-100 dB), below every threshold.
    run(fx, constant(20 * 44100, 0.0f));
    EXPECT_LT(fx.compressor().detector().value(), 1e-5f);
    EXPECT_EQ(reading(fx, 0), 0.0f);
}
} // namespace pedal_power_test
