// The designer's supply stage: voltage steps by thresholds, the threshold
// range each gives, the output knob's gain and the reduction indicator.
#include "CompressorTestSupport.h"
#include "MivoDelay/fxMivoPedalPower.h"
#include "MivoDistortion/fxMivoDistPower.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace distortion_designer_power_test
{
using comptest::constant;
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;
using P = fxMivoDistPower;

TEST(DistortionDesignerPower, VoltageStepsAndThresholdRange)
{
    struct Case
    {
        float voltage;
        const wchar_t* text;
        float thresholdAtHalf, thresholdAtOne, makeUp;
    } cases[] = {
        {0.0f, L"6V", -37.5f, -45.0f, 5.623413f},      {0.001f, L"9V", -27.5f, -35.0f, 3.1622777f},
        {0.002f, L"12V", -17.5f, -25.0f, 1.7782794f},  {0.003f, L"18V", -7.5f, -15.0f, 1.0f},
        {0.0015f, L"9V", -27.5f, -35.0f, 3.1622777f},  {0.004f, L"??V", -7.5f, -15.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        P fx;
        fx.setParameter(P::Voltage, c.voltage);
        EXPECT_EQ(fx.getParameterText(P::Voltage), c.text) << c.voltage;
        EXPECT_EQ(fx.compressor().gainLaw().threshold(), c.thresholdAtHalf) << c.voltage;
        EXPECT_FLOAT_EQ(fx.inputGain(), c.makeUp) << c.voltage;
        fx.setParameter(P::Threshold, 1.0f);
        EXPECT_EQ(fx.compressor().gainLaw().threshold(), c.thresholdAtOne) << c.voltage;
    }
    P fx;
    const wchar_t* texts[] = {L"18V", L"MID", L"MID", L"2:1", L"5.0", L"5.0"};
    for (int i = 0; i < P::Count; ++i)
        EXPECT_EQ(fx.getParameterText(i), texts[i]) << i;
    EXPECT_EQ(fx.getParameterText(P::Voltage, 0.0f), L"0.0"); // a given value reads as tenths
}

TEST(DistortionDesignerPower, OutputKnobSetsTheLevel)
{
    struct Case
    {
        float x, gain;
    } cases[] = {{0.0f, 0.17782794f}, {0.5f, 1.0f}, {1.0f, 5.623413f}, {0.75f, 2.3713737f}};
    for (const auto& c : cases)
    {
        P fx;
        fx.setParameter(P::OutputLevel, c.x);
        EXPECT_FLOAT_EQ(fx.compressor().outputTarget(), c.gain) << c.x;
        // The modular pedals' stage keeps its level at unity whatever the knob.
        fxMivoPedalPower pedal;
        pedal.setParameter(P::OutputLevel, c.x);
        EXPECT_EQ(pedal.compressor().outputTarget(), 1.0f) << c.x;
    }
    // Below the threshold (and at 1:1) the output is the input times the level.
    RateScope rate(44100.0f);
    P fx;
    fx.setParameter(P::Ratio, 0.0f);
    fx.setParameter(P::OutputLevel, 1.0f);
    switchOn(fx);
    const auto out = run(fx, constant(4096, 0.01f));
    EXPECT_NEAR(out.back(), 0.01f * 5.623413f, 1e-6f); // glided level: 0.99^4000 of the distance left
}

TEST(DistortionDesignerPower, IndicatorFollowsTheThreshold)
{
    RateScope rate(44100.0f);
    P fx;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float value = 7.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &value, sizeof value));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, sizeof value));
    EXPECT_EQ(value, 7.0f);
    switchOn(fx);
    run(fx, constant(4096, 0.0f));
    EXPECT_EQ(reading(fx, 0), 0.0f); // silence: -100 dB, below every threshold
    run(fx, constant(44100, 0.9f));
    EXPECT_EQ(reading(fx, 0), 1.0f);
    // At 1:1 the indicator still lights, though the gain stays.
    fx.setParameter(P::Ratio, 0.0f);
    const auto out = run(fx, constant(4096, 0.9f));
    EXPECT_EQ(reading(fx, 0), 1.0f);
    EXPECT_NEAR(out.back(), 0.9f, 1e-5f);
}
} // namespace distortion_designer_power_test
