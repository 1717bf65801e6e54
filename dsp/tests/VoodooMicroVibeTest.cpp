#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxVoodooMicroVibe.h"
#include "ORBA2/Modulation/FxVoodooMicroVibeOrba2.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace voodoo_micro_vibe_test
{
using modtest::runMono;
using V2 = FxVoodooMicroVibe;
using V3 = FxVoodooMicroVibeOrba2;

TEST(VoodooMicroVibe, SpeedKnobs)
{
    struct Case
    {
        float knob;
        float second;
        float third;
    };
    V2 a;
    V3 b;
    for (const Case c : {Case{0.0f, 0.1f, 0.2f}, Case{0.4f, 0.938f, 0.694f}, Case{1.0f, 3.995f, 2.497f}})
    {
        a.setParameter(V2::Speed, c.knob);
        b.setParameter(V3::Speed, c.knob);
        // Tolerance: the quoted rates are rounded to the last digit.
        EXPECT_NEAR(a.rateHz(), c.second, 0.0015f) << c.knob;
        EXPECT_NEAR(b.rateHz(), c.third, 0.0015f) << c.knob;
    }
}

TEST(VoodooMicroVibe, CoefficientCorrectedOnlyAwayFrom44100)
{
    {
        testsupport::RateScope rate(44100.0f);
        EXPECT_EQ(allPassCoefficientFrom44100(-0.5f), -0.5f);
    }
    testsupport::RateScope rate(48000.0f);
    const double k = 1.5 / 0.5 * 48000.0 / 44100.0;
    // Tolerance: single-precision arithmetic of the correction.
    EXPECT_NEAR(allPassCoefficientFrom44100(-0.5f), (1.0 - k) / (1.0 + k), 1e-6);

    // The rest of the sweep (the sine's zero crossings) is corrected at 48 kHz.
    V3 fx;
    fx.setParameter(V3::Speed, 1.0f);
    fxdrive::switchOn(fx, 1);
    float highest = -1.0f;
    for (int i = 0; i < 48000; ++i)
    {
        runMono(fx, std::vector<float>(1, 0.0f));
        highest = std::max(highest, fx.coefficient());
    }
    EXPECT_FLOAT_EQ(highest, allPassCoefficientFrom44100(V3::kCentre));
    EXPECT_LT(highest, V3::kCentre - 0.03f);
}

TEST(VoodooMicroVibe, ThirdGenerationWithoutIntensityHasNoThrobAndItsSweep)
{
    testsupport::RateScope rate(44100.0f);
    V3 fx;
    fx.setParameter(V3::Intensity, 0.0f);
    fx.setParameter(V3::Speed, 1.0f);
    fx.powerOn(true);
    float highest = -1.0f;
    float lowest = 1.0f;
    const std::vector<float> one(1, 0.25f);
    // Two seconds: several periods of the 2.5 Hz sweep.
    for (int i = 0; i < 88200; ++i)
    {
        runMono(fx, one);
        ASSERT_EQ(fx.throbFactor(), 1.0f);
        highest = std::max(highest, fx.coefficient());
        lowest = std::min(lowest, fx.coefficient());
    }
    EXPECT_FLOAT_EQ(highest, -0.04f);
    // The sweep reaches a depth of 0.73 below its rest at -0.04; tolerance:
    // the sampled peak of |sin|^(1/4) falls short of 1 by far less than this.
    EXPECT_NEAR(lowest, -0.04f - 0.73f, 1e-4f);
}

TEST(VoodooMicroVibe, SecondGenerationWithoutIntensity)
{
    V2 fx;
    fx.setParameter(V2::Intensity, 0.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.25f);
    EXPECT_FLOAT_EQ(fx.throbAmount(), 0.0f);
    fx.setParameter(V2::Intensity, 1.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.6f);
    fx.setParameter(V2::Depth, 1.0f);
    EXPECT_FLOAT_EQ(fx.depthSwing(), -0.35f);
}

// Two instances, one with the knob moved, must play the same.
template <typename Fx>
void expectSilentKnob(int knob)
{
    Fx a, b;
    b.setParameter(knob, 0.93f);
    EXPECT_FLOAT_EQ(b.getParameter(knob), 0.93f);
    fxdrive::switchOn(a, 1);
    fxdrive::switchOn(b, 1);
    const std::vector<float> in = testsupport::noise(20000, 11);
    EXPECT_EQ(runMono(a, in), runMono(b, in)) << knob;
}

TEST(VoodooMicroVibe, StoredOnlyKnobsChangeNothing)
{
    expectSilentKnob<V3>(V3::Third);
    expectSilentKnob<V3>(V3::Fourth);
    expectSilentKnob<V2>(V2::Fourth);
}

// The voice chain's high-pass takes a steady level away in both models.
template <typename Fx>
void expectVoiceChainRemovesDc()
{
    Fx fx;
    fxdrive::switchOn(fx, 1);
    const std::vector<float> out = runMono(fx, std::vector<float>(44100, 0.5f));
    float tail = 0.0f;
    for (size_t i = out.size() - 1000; i < out.size(); ++i)
        tail = std::max(tail, std::fabs(out[i]));
    // Tolerance: a second after the step the 80 Hz high-pass has let it die away.
    EXPECT_LT(tail, 1e-3f);
    EXPECT_GT(std::fabs(out[100]), 0.05f); // the step itself did come through
}

TEST(VoodooMicroVibe, VoiceChainFollowsTheChain)
{
    expectVoiceChainRemovesDc<V2>();
    expectVoiceChainRemovesDc<V3>();
}

TEST(VoodooMicroVibe, SweepMovesTheSound)
{
    V2 a, b;
    b.setParameter(V2::Depth, 1.0f);
    fxdrive::switchOn(a, 1);
    fxdrive::switchOn(b, 1);
    const std::vector<float> in = testsupport::noise(20000, 5);
    EXPECT_NE(runMono(a, in), runMono(b, in));
}
} // namespace voodoo_micro_vibe_test
