#include "ModulationTestSupport.h"
#include "Fx/Modulation/AllPassCore.h"
#include "Fx/Modulation/FxLeslie.h"
#include "Fx/Modulation/FxMicroVibe.h"
#include "Fx/Modulation/FxPhaser.h"
#include "Fx/Modulation/FxUniVibe.h"
#include "Fx/Modulation/FxVibrato.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace first_gen_vibes_rotary_test
{
using fxdrive::ChannelPointerDriver;
using modtest::runMono;

TEST(FirstGenVibrato, MixZeroPassesTheInputAndTheSweepStartsFast)
{
    testsupport::RateScope rate(44100.0f);
    FxVibrato fx;
    EXPECT_EQ(fx.vibrato().rateNow(), 5.0f);
    fx.setParameter(FxVibrato::Mix, 0.0f);
    fxdrive::switchOn(fx, 1);
    // The rate glides 1 % per sample from 5 Hz toward 2.064 Hz: a few hundred samples on it is close.
    EXPECT_GT(fx.vibrato().rateNow(), 2.064f);
    EXPECT_LT(fx.vibrato().rateNow(), 2.2f);
    const auto x = testsupport::noise(2048, 5);
    EXPECT_EQ(runMono(fx, x), x);
}

TEST(FirstGenVibes, UniVibeModeAndDepthShareTheVibratoDepth)
{
    testsupport::RateScope rate(44100.0f);
    FxUniVibe fx;
    // The defaults leave vibrato mode with the depth knob's full swing.
    EXPECT_TRUE(fx.vibratoMode());
    EXPECT_EQ(fx.vibrato().swingTarget(), 44100.0f * 0.002f);

    fx.setParameter(FxUniVibe::Depth, 0.2f);
    fx.setParameter(FxUniVibe::Mode, 0.9f);
    EXPECT_EQ(fx.vibrato().swingTarget(), 44100.0f * 0.001f);
    // A rate change applies the depth knob after the mode.
    testsupport::RateScope other(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.vibrato().swingTarget(), 48000.0f * 0.002f * 0.2f);

    // Exactly 0.5 is vibrato mode at half depth; below it the rotor.
    fx.setParameter(FxUniVibe::Mode, 0.5f);
    EXPECT_TRUE(fx.vibratoMode());
    EXPECT_EQ(fx.vibrato().swingTarget(), 48000.0f * 0.001f);
    fx.setParameter(FxUniVibe::Mode, 0.49f);
    EXPECT_FALSE(fx.vibratoMode());
    EXPECT_EQ(fx.vibrato().swingTarget(), 48000.0f * 0.002f);
}

// Knobs that never had a sound of their own stay stored and shown, and the
// output does not move with them.
TEST(FirstGenVibes, StoredOnlyKnobsChangeNothing)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FxCommon>()> make;
        int index;
    };
    const std::vector<Case> cases = {
        {"MiniVibe", [] { return std::make_unique<FxMicroVibe>(); }, FxMicroVibe::Unused},
        {"Phaser", [] { return std::make_unique<FxPhaser>(); }, FxPhaser::Unused},
        {"UniVibe tone", [] { return std::make_unique<FxUniVibe>(); }, FxUniVibe::Tone},
        {"Leslie depth", [] { return std::make_unique<FxLeslie>(); }, FxLeslie::Depth},
        {"Leslie tone", [] { return std::make_unique<FxLeslie>(); }, FxLeslie::Tone},
    };
    const auto x = testsupport::noise(8192, 9);
    for (const Case& c : cases)
    {
        auto plain = c.make();
        auto turned = c.make();
        if (c.index == FxUniVibe::Tone)
        {
            // The rotor mode too.
            plain->setParameter(FxUniVibe::Mode, 0.2f);
            turned->setParameter(FxUniVibe::Mode, 0.2f);
        }
        turned->setParameter(c.index, 0.13f);
        EXPECT_EQ(turned->getParameter(c.index), 0.13f) << c.name;
        EXPECT_EQ(turned->getParameterText(c.index), L"1.3") << c.name;
        fxdrive::switchOn(*plain, 1);
        fxdrive::switchOn(*turned, 1);
        EXPECT_EQ(runMono(*plain, x), runMono(*turned, x)) << c.name;
    }
}

TEST(FirstGenVibes, MiniVibeResetKeepsTheAllPassStates)
{
    testsupport::RateScope rate(44100.0f);
    FxMicroVibe a, b;
    fxdrive::switchOn(a, 1);
    fxdrive::switchOn(b, 1);
    const auto x = testsupport::noise(1024, 2);
    runMono(a, x);
    runMono(b, x);
    b.reset();
    EXPECT_EQ(runMono(a, x), runMono(b, x));
}

// The coefficient swings below -0.6 by the depth: -0.1 at depth 0, -0.35 at 1,
// and every stage stays stable.
TEST(FirstGenAllPass, CoefficientRangeFollowsTheDepth)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float depth;
        float lowest;
    };
    for (const Case c : {Case{0.0f, -0.7f}, Case{0.6f, -0.85f}, Case{1.0f, -0.95f}})
    {
        AllPassCore core;
        core.setRate(5.0f);
        core.setFeedbackKnob(1.0f);
        core.setDepthKnob(c.depth);
        float low = 0.0f, high = -1.0f;
        for (int i = 0; i < 8820; ++i)
        {
            core.process(0.0f);
            low = std::min(low, core.coefficient());
            high = std::max(high, core.coefficient());
        }
        // Tolerance: the sine's samples come within 1e-5 of its peaks at 5 Hz.
        EXPECT_NEAR(high, -0.6f, 1e-5f) << c.depth;
        EXPECT_NEAR(low, c.lowest, 1e-5f) << c.depth;
    }
}

TEST(FirstGenPhaser, DefaultsSweepFromMinus06ToMinus095)
{
    testsupport::RateScope rate(44100.0f);
    FxPhaser fx;
    EXPECT_EQ(fx.allPass().rateHz(), 1.57f);
    EXPECT_EQ(fx.allPass().feedbackGain(), 0.61f);
    fxdrive::switchOn(fx, 1);
    // One sweep period: the counter restarts after ceil(44100 / 1.57) = 28090 samples.
    std::vector<float> a;
    float low = 0.0f, high = -1.0f;
    ChannelPointerDriver d(1, 1);
    for (int i = 0; i < 2 * 28090; ++i)
    {
        d.in[0][0] = 0.0f;
        d.run(fx);
        a.push_back(fx.allPass().coefficient());
        low = std::min(low, a.back());
        high = std::max(high, a.back());
    }
    EXPECT_NEAR(low, -0.95f, 1e-5f);
    EXPECT_NEAR(high, -0.6f, 1e-5f);
    for (size_t i = 0; i < 28090; i += 97)
        ASSERT_EQ(a[i], a[i + 28090]) << i;
}

TEST(FirstGenRotor, TapsStayNearTwoThousandSamples)
{
    testsupport::RateScope rate(44100.0f);
    RotorModel rotor;
    rotor.prepareForRate();
    float low = 1e9f, high = 0.0f;
    for (int i = 0; i < 5 * 44100; ++i)
    {
        rotor.taps(0.0f, 4.048f);
        for (int t = 0; t < 2; ++t)
        {
            low = std::min(low, rotor.tapDelay(t));
            high = std::max(high, rotor.tapDelay(t));
        }
    }
    // 0.36 m of sound travel is 46 samples at 44100 Hz.
    EXPECT_GT(low, 2000.0f - 24.0f);
    EXPECT_LT(high, 2000.0f + 47.0f);
    EXPECT_GT(high - low, 40.0f);
}

TEST(FirstGenRotor, LeslieMixesDryAndTaps)
{
    testsupport::RateScope rate(44100.0f);
    FxLeslie dry, wet;
    dry.setParameter(FxLeslie::Mix, 0.0f);
    wet.setParameter(FxLeslie::Mix, 1.0f);
    fxdrive::switchOn(dry, 1);
    fxdrive::switchOn(wet, 1);
    const auto x = fxdrive::impulse(4096);
    EXPECT_EQ(runMono(dry, x), x);
    // Mix 1: no dry signal, the impulse arrives about 45 ms late, its two taps summing to about 1.
    const auto y = runMono(wet, x);
    double before = 0.0, around = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        (i < 1970 ? before : around) += y[i];
    EXPECT_EQ(before, 0.0);
    // Tolerance: each tap's delay moves up to 0.013 samples per sample, so
    // the Doppler shift stretches or squeezes the impulse by as much.
    EXPECT_NEAR(around, 1.0, 0.015);
}

TEST(FirstGenRotor, UniVibeRotorModeIsWetOnlyAtMixOne)
{
    testsupport::RateScope rate(44100.0f);
    FxUniVibe fx;
    fx.setParameter(FxUniVibe::Mode, 0.0f);
    fx.setParameter(FxUniVibe::Mix, 1.0f);
    fxdrive::switchOn(fx, 1);
    const auto y = runMono(fx, fxdrive::impulse(4096));
    // Nothing comes out until the taps (about 2000 samples late) are reached.
    for (size_t i = 0; i < 1970; ++i)
        ASSERT_EQ(y[i], 0.0f) << i;
    float peak = 0.0f;
    for (size_t i = 1970; i < y.size(); ++i)
        peak = std::max(peak, std::abs(y[i]));
    EXPECT_GT(peak, 0.1f);
}
} // namespace first_gen_vibes_rotary_test
