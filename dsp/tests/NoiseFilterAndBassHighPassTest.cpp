// The hiss filter "NoiseFilter" and the bass high-pass "HPFPRObass": their
// corners and texts, the level law and its glide, and rate changes.
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Misc/FxHpfPro.h"
#include "Fx/Misc/FxNoiseFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace noise_filter_and_bass_high_pass_test
{
using dsptest::peakFrom;
using dsptest::RateScope;

std::vector<float> run(FxBase& fx, std::vector<float> in)
{
    std::vector<float> out(in.size(), 0.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    fx.process(ins, outs, static_cast<int>(in.size()));
    return out;
}

// Switched on and past the power fade, on silence.
void switchOn(FxBase& fx)
{
    fx.powerOn(true);
    for (int b = 0; b < 2; ++b)
        run(fx, std::vector<float>(512, 0.0f));
}

TEST(FxNoiseFilter, CornerFallsAsTheKnobRises)
{
    RateScope rate(44100.0f);
    FxNoiseFilter fx;
    EXPECT_EQ(fx.getNumParameters(), 1);
    EXPECT_FLOAT_EQ(fx.getParameter(FxNoiseFilter::Amount), 0.6f);
    EXPECT_FLOAT_EQ(fx.currentCorner(), 2420.0f);
    struct Case
    {
        float knob, hz;
    } cases[] = {{0.0f, 5000.0f}, {1.0f, 700.0f}, {0.5f, 2850.0f}, {-2.0f, 5000.0f}};
    for (const auto& c : cases)
    {
        fx.setParameter(FxNoiseFilter::Amount, c.knob);
        EXPECT_FLOAT_EQ(fx.currentCorner(), c.hz) << c.knob;
        EXPECT_FLOAT_EQ(fx.getParameter(FxNoiseFilter::Amount), c.knob) << "stored as given";
    }
}

TEST(FxNoiseFilter, PassesTheLowsAndTakesOffTheTop)
{
    for (float r : {44100.0f, 96000.0f})
    {
        RateScope rate(r);
        FxNoiseFilter fx;
        fx.setParameter(FxNoiseFilter::Amount, 0.0f);
        switchOn(fx);
        const int n = static_cast<int>(r);
        // 5 kHz corner: 200 Hz passes within 0.1 %, 15 kHz falls to about a third.
        EXPECT_NEAR(peakFrom(run(fx, dsptest::sine(n, 200.0, r)), n / 2), 1.0f, 2e-3f) << r;
        EXPECT_LT(peakFrom(run(fx, dsptest::sine(n, 15000.0, r)), n / 2), 0.45f) << r;
    }
}

TEST(FxHpfPro, CornerTexts)
{
    RateScope rate(44100.0f);
    FxHpfPro fx;
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_EQ(fx.getParameterText(FxHpfPro::Corner), L"134Hz");
    EXPECT_FLOAT_EQ(fx.currentCorner(), 134.0f);
    fx.setParameter(FxHpfPro::Corner, 0.0f);
    EXPECT_EQ(fx.getParameterText(FxHpfPro::Corner), L"35Hz");
    fx.setParameter(FxHpfPro::Corner, 1.0f);
    EXPECT_EQ(fx.getParameterText(FxHpfPro::Corner), L"200Hz");
    EXPECT_EQ(fx.getParameterText(FxHpfPro::Level), L"5.0");
    // The value form keeps the plain tenths text.
    EXPECT_EQ(fx.getParameterText(FxHpfPro::Corner, 0.6f), L"6.0");
}

TEST(FxHpfPro, LevelLawAndItsGlide)
{
    RateScope rate(44100.0f);
    FxHpfPro fx;
    fx.setParameter(FxHpfPro::Level, 1.0f);
    EXPECT_NEAR(FxHpfPro::kOutputGain * fx.level().targetGain(), 1.9976f, 1e-4f);
    switchOn(fx);
    // 5 kHz lies far above the corner: the high-pass passes it at unity.
    const int n = 44100;
    EXPECT_NEAR(peakFrom(run(fx, dsptest::sine(n, 5000.0, 44100.0, 0.25f)), n / 2), 0.25f * 1.9976f, 2e-3f);
    EXPECT_NEAR(2.0f * taperGain(0, 0.5f), 0.59248f, 1e-5f);

    // Level 0 glides down over a few hundred samples, not at once.
    fx.setParameter(FxHpfPro::Level, 0.0f);
    const auto out = run(fx, dsptest::sine(4000, 5000.0, 44100.0, 0.25f));
    EXPECT_GT(peakFrom(std::vector<float>(out.begin(), out.begin() + 100), 0), 0.3f);
    EXPECT_LT(peakFrom(out, 3000), 0.01f);
}

TEST(FxHpfPro, CutsBelowItsCornerAtEveryRate)
{
    for (float r : dsptest::kSixRates)
    {
        RateScope rate(r);
        FxHpfPro fx;
        fx.setParameter(FxHpfPro::Level, 1.0f);
        fx.setParameter(FxHpfPro::Corner, 1.0f); // 200 Hz
        switchOn(fx);
        const int n = static_cast<int>(r);
        // Two octaves below a second-order corner: about -24 dB.
        const float low = peakFrom(run(fx, dsptest::sine(n, 50.0, r, 0.5f)), n / 2);
        EXPECT_LT(low, 0.5f * 1.9976f * 0.08f) << r;
        EXPECT_GT(low, 0.5f * 1.9976f * 0.04f) << r;
    }
}
TEST(FxHpfPro, ARateChangeKeepsTheCornerAndTheGlidingLevel)
{
    RateScope rate(44100.0f);
    FxHpfPro fx;
    switchOn(fx);
    run(fx, dsptest::sine(300, 5000.0, 44100.0, 0.25f)); // the level part-way up
    const float gain = fx.level().currentGain();
    ASSERT_GT(gain, 0.0f);
    LibCommon::sampleRate = 96000.0f;
    fx.onSampleRateChanged();
    EXPECT_EQ(fx.level().currentGain(), gain);
    EXPECT_FLOAT_EQ(fx.currentCorner(), 134.0f);
}
} // namespace noise_filter_and_bass_high_pass_test
