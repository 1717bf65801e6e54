// The advanced compressor: the defaults' physical values, texts and type
// lists, the dry paths of the mix, the RMS detector's long-run behaviour,
// the meters, and a rate change against a fresh instance.
#include "CompressorTestSupport.h"
#include "Core/LibCommon.h"
#include "Filters/FiltBiquad.h"
#include "ORBA2/Compressor/FxAdvComp.h"
#include "TestSupport/Noise.h"
#include "Tables/Taper.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adv_comp_test
{
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;

TEST(AdvComp, DefaultsPhysicalValues)
{
    RateScope rate(44100.0f);
    FxAdvComp fx;
    const SoftKneeLaw& law = fx.gainLaw();
    EXPECT_FLOAT_EQ(law.threshold(), -20.0f);
    EXPECT_NEAR(law.ratioValue(), 5.08f, 0.005f); // printed to two decimals
    EXPECT_NEAR(fx.attackMs(), 0.31f, 0.005f);
    EXPECT_NEAR(fx.releaseMs(), 361.0f, 0.5f);
    EXPECT_FLOAT_EQ(fx.outputGainDb(), 4.0f);
    EXPECT_FLOAT_EQ(fx.inputGainDb(), 0.0f);
    EXPECT_FLOAT_EQ(law.kneeWidth(), 10.0f);
    EXPECT_FLOAT_EQ(law.lowerBound(), -25.0f);
    EXPECT_FLOAT_EQ(law.upperBound(), -15.0f);
    EXPECT_EQ(fx.lowPassHz(), 10000.0f);
    EXPECT_EQ(fx.rmsWindowSamples(), 441);
    EXPECT_EQ(fx.lookaheadSamples(), 44);
}

TEST(AdvComp, MappingEdges)
{
    RateScope rate(44100.0f);
    FxAdvComp fx;
    // Threshold: 0 dB (a hard knee at 0), -20 at 0.66, -40 at 1; the knee follows.
    fx.setParameter(FxAdvComp::Threshold, 0.0f);
    EXPECT_EQ(fx.gainLaw().kneeWidth(), 0.0f);
    EXPECT_EQ(fx.gainLaw().upperBound(), 0.0f);
    fx.setParameter(FxAdvComp::Threshold, 1.0f);
    EXPECT_FLOAT_EQ(fx.gainLaw().threshold(), -40.0f);
    EXPECT_FLOAT_EQ(fx.gainLaw().kneeWidth(), 20.0f);
    // Ratio 1 at knob 0; release 1.1 s exactly at knob 1; low-pass 10 kHz exactly at 1.
    fx.setParameter(FxAdvComp::Ratio, 0.0f);
    EXPECT_EQ(fx.gainLaw().ratioValue(), 1.0f);
    fx.setParameter(FxAdvComp::Release, 1.0f);
    EXPECT_EQ(fx.releaseMs(), 1100.0f);
    // Attack: 0.999 ms at 0.5, then 1 ms and up.
    fx.setParameter(FxAdvComp::Attack, 0.5f);
    EXPECT_NEAR(fx.attackMs(), 0.999f, 0.0005f);
    fx.setParameter(FxAdvComp::Attack, 0.5001f);
    EXPECT_GE(fx.attackMs(), 1.0f);
    EXPECT_LT(fx.attackMs(), 1.01f);
}

TEST(AdvComp, TextsAndTypeLists)
{
    FxAdvComp fx;
    struct Case
    {
        int knob;
        float x;
        const wchar_t* text;
    } cases[] = {
        {FxAdvComp::InputGain, 1.0f, L"20dB"},     {FxAdvComp::Threshold, 0.66f, L"-20dB"},
        {FxAdvComp::Threshold, 1.0f, L"-40dB"},    {FxAdvComp::Ratio, 0.0f, L"1.0:1"},
        {FxAdvComp::Attack, 0.5f, L"1.00ms"},      {FxAdvComp::Attack, 0.6f, L"6.8ms"},
        {FxAdvComp::Attack, 1.0f, L"30ms"},        {FxAdvComp::Release, 1.0f, L"1100ms"},
        {FxAdvComp::OutputGain, 0.6f, L"4.0dB"},   {FxAdvComp::Knee, 0.5f, L"5.0"},
        {FxAdvComp::Lookahead, 0.5f, L"ON"},       {FxAdvComp::Lookahead, 0.49f, L"OFF"},
        {FxAdvComp::Detector, 0.5f, L"PEAK"},      {FxAdvComp::Detector, 1.0f, L"RMS"},
        {FxAdvComp::HighPass, 1.0f, L"150Hz"},     {FxAdvComp::LowPass, 1.0f, L"10000Hz"},
        {FxAdvComp::LowPass, 0.0f, L"1000Hz"},     {FxAdvComp::StoredOnly, 0.3f, L"3.0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fx.getParameterText(c.knob, c.x), c.text) << c.knob << " " << c.x;
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
    }
    // The mix: a given value as it is, the stored one as far as it has glided (not yet at all).
    EXPECT_EQ(fx.getParameterText(FxAdvComp::Mix, 1.0f), L"100%");
    EXPECT_EQ(fx.getParameterText(FxAdvComp::Mix), L"0%");
    EXPECT_EQ(fx.getParameterText(13, 0.25f), L"2.5");
    EXPECT_EQ(fx.getParameterText(13), L"0.0");

    for (int i = 0; i < FxAdvComp::Count; ++i)
    {
        const bool isSwitch = i == FxAdvComp::Lookahead || i == FxAdvComp::Detector;
        EXPECT_EQ(fx.getParameterTypeAndValueList(i).first, isSwitch ? 1 : 0) << i;
        EXPECT_EQ(fx.getParameterTypeAndValueList(i).second, (std::vector<float>{0.0f, 1.0f})) << i;
    }
    fx.setParameter(13, 0.9f);
    EXPECT_EQ(fx.getParameter(13), 0.0f);
}

TEST(AdvComp, MixZeroGivesTheDryPath)
{
    RateScope rate(44100.0f);
    const auto in = testsupport::uniformNoise(3000, 1.0f, 5);

    // Lookahead off: the raw input, exactly (input gain, filters and compression bypassed).
    FxAdvComp off;
    off.setParameter(FxAdvComp::Mix, 0.0f);
    off.setParameter(FxAdvComp::InputGain, 0.8f);
    switchOn(off);
    EXPECT_EQ(run(off, in), in);

    // Lookahead on: the filtered input delayed by D - 1 samples.
    FxAdvComp on;
    on.setParameter(FxAdvComp::Mix, 0.0f);
    on.setParameter(FxAdvComp::Lookahead, 1.0f);
    on.setParameter(FxAdvComp::HighPass, 0.5f);
    on.setParameter(FxAdvComp::LowPass, 0.5f);
    switchOn(on, 4096);
    const auto out = run(on, in);
    FiltBiquad highPass, lowPass;
    highPass.setHP(0.0f, 85.0f, 0.7f);
    lowPass.setLP(0.0f, 1000.0f + 9000.0f * audioTaper(0.5f), 0.7f);
    std::vector<float> expected(in);
    highPass.process(expected.data(), expected.data(), static_cast<int>(expected.size()));
    lowPass.process(expected.data(), expected.data(), static_cast<int>(expected.size()));
    const int delay = on.lookaheadSamples() - 1;
    for (int i = 0; i < delay; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], 0.0f);
    for (size_t i = static_cast<size_t>(delay); i < in.size(); ++i)
    {
        // The same sections; the input gain's 1 % glide settles within 50 float
        // steps of 1 (a smaller step rounds away), 3e-6 relative.
        const float want = expected[i - static_cast<size_t>(delay)];
        ASSERT_NEAR(out[i], want, 4e-6f * std::fabs(want) + 1e-7f) << i;
    }
}

TEST(AdvComp, RmsDetectorRecoversAfterLongLoudPassages)
{
    // A float running sum drifts and can turn negative in silence; its root
    // would then be NaN and the attack stop for good.
    RateScope rate(48000.0f);
    FxAdvComp fx;
    fx.setParameter(FxAdvComp::Detector, 1.0f);
    fx.setParameter(FxAdvComp::InputGain, 1.0f); // +20 dB
    switchOn(fx);
    for (int round = 0; round < 3; ++round)
    {
        const auto loud = run(fx, testsupport::uniformNoise(48000 * 4, 1.0f, 20u + static_cast<unsigned>(round)));
        for (float v : loud)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(fx.getCurrentReducedGain(), -10.0f) << round;
        run(fx, comptest::constant(48000 * 4, 0.0f));
        for (int i = 0; i < 20; ++i)
            fx.getCurrentReducedGain();
        EXPECT_NEAR(fx.getCurrentReducedGain(), 0.0f, 1e-3f) << round;
    }
    EXPECT_EQ(fx.recoveredBlocks(), 0);
}

TEST(AdvComp, MetersStayFiniteAndInRange)
{
    RateScope rate(44100.0f);
    FxAdvComp fx;
    EXPECT_EQ(reading(fx, FxAdvComp::InputMeter), -20.0f);
    EXPECT_EQ(reading(fx, FxAdvComp::OutputMeter), -20.0f);
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
    float v = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(3, &v, 4));
    fx.setParameter(FxAdvComp::InputGain, 1.0f);
    fx.setParameter(FxAdvComp::Threshold, 1.0f);
    fx.setParameter(FxAdvComp::Ratio, 1.0f);
    switchOn(fx);
    run(fx, comptest::constant(4096, 1.0f));
    EXPECT_EQ(reading(fx, FxAdvComp::InputMeter), 3.0f);
    for (int i = 0; i < 30; ++i)
    {
        const float reduction = reading(fx, FxAdvComp::ReductionMeter);
        ASSERT_TRUE(reduction >= -20.0f && reduction <= 0.0f) << reduction;
    }
    EXPECT_EQ(reading(fx, FxAdvComp::ReductionMeter), -20.0f);
    EXPECT_TRUE(std::isfinite(fx.getCurrentReducedGain()));
}

TEST(AdvComp, RateChangeMatchesAFreshInstance)
{
    FxAdvComp moved;
    {
        RateScope rate(44100.0f);
        moved.fxOnSampleRateChanged();
        moved.setParameter(FxAdvComp::HighPass, 0.7f);
        moved.setParameter(FxAdvComp::LowPass, 0.3f);
    }
    RateScope rate(96000.0f);
    moved.fxOnSampleRateChanged();
    FxAdvComp fresh;
    fresh.setParameter(FxAdvComp::HighPass, 0.7f);
    fresh.setParameter(FxAdvComp::LowPass, 0.3f);
    EXPECT_EQ(moved.attackShare(), fresh.attackShare());
    EXPECT_EQ(moved.releaseShare(), fresh.releaseShare());
    EXPECT_EQ(moved.rmsWindowSamples(), 960);
    EXPECT_EQ(moved.lookaheadSamples(), 96);
    for (auto pick : {&FxAdvComp::highPassCoeffs, &FxAdvComp::lowPassCoeffs})
    {
        const BiquadCoeffs a = (moved.*pick)(), b = (fresh.*pick)();
        EXPECT_EQ(a.b0, b.b0);
        EXPECT_EQ(a.b1, b.b1);
        EXPECT_EQ(a.a1, b.a1);
        EXPECT_EQ(a.a2, b.a2);
    }
}
} // namespace adv_comp_test
