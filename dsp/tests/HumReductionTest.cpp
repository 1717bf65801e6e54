// The amplifier's hum canceller "mivo.humReduction": its period and line at
// each rate, the comb's output for a constant and at amount 0, the stored-only
// knob, and a line that outlives a power cycle.
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Misc/fxHumReduction.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hum_reduction_test
{
using dsptest::RateScope;

// One block of channel 0 through the effect.
std::vector<float> run(fxHumReduction& fx, std::vector<float> in)
{
    std::vector<float> out(in.size(), 0.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    fx.process(ins, outs, static_cast<int>(in.size()));
    return out;
}

// Switched on and past its power fade on silence, so the line holds zeros.
void switchOn(fxHumReduction& fx)
{
    fx.powerOn(true);
    for (int b = 0; b < 2; ++b)
        run(fx, std::vector<float>(4096, 0.0f));
}

TEST(fxHumReduction, PeriodAndLineFollowTheRate)
{
    struct Case
    {
        float rate;
        int period, line;
    } cases[] = {
        {22050.0f, 367, 11025}, {32000.0f, 533, 16000},  {44100.0f, 735, 22050},
        {48000.0f, 800, 24000}, {96000.0f, 1600, 48000},
    };
    for (const auto& c : cases)
    {
        RateScope rate(c.rate);
        fxHumReduction fx;
        EXPECT_EQ(fx.currentPeriod(), c.period) << c.rate;
        EXPECT_EQ(fx.lineLength(), c.line) << c.rate;
    }
    // A rate change re-derives both.
    RateScope rate(44100.0f);
    fxHumReduction fx;
    LibCommon::sampleRate = 22050.0f;
    fx.onSampleRateChanged();
    EXPECT_EQ(fx.currentPeriod(), 367);
    EXPECT_EQ(fx.lineLength(), 11025);
}

TEST(fxHumReduction, DefaultsAndTheStoredOnlyKnob)
{
    RateScope rate(44100.0f);
    fxHumReduction fx;
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_FLOAT_EQ(fx.getParameter(fxHumReduction::Amount), 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(fxHumReduction::StoredOnly), 0.0f);
    switchOn(fx);
    const auto noise = testsupport::uniformNoise(3000, 0.5f, 11);
    const auto before = run(fx, noise);
    fxHumReduction other;
    switchOn(other);
    other.setParameter(fxHumReduction::StoredOnly, 0.8f);
    other.setParameter(7, 0.3f);
    EXPECT_FLOAT_EQ(other.getParameter(fxHumReduction::StoredOnly), 0.8f);
    EXPECT_EQ(run(other, noise), before) << "knob 1 and unknown indices change no sample";
}

TEST(fxHumReduction, ConstantInputPassesOnePeriodThenCancels)
{
    for (float r : {22050.0f, 44100.0f})
    {
        RateScope rate(r);
        fxHumReduction fx;
        switchOn(fx);
        const int p = fx.currentPeriod();
        const auto out = run(fx, std::vector<float>(static_cast<size_t>(3 * p), 0.25f));
        for (int i = 0; i < p; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.25f) << i;
        for (int i = p; i < 3 * p; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    }
}

TEST(fxHumReduction, AmountZeroPassesEverything)
{
    RateScope rate(48000.0f);
    fxHumReduction fx;
    fx.setParameter(fxHumReduction::Amount, 0.0f);
    switchOn(fx);
    const auto noise = testsupport::uniformNoise(5000, 0.9f, 5);
    EXPECT_EQ(run(fx, noise), noise);
}

TEST(fxHumReduction, SixtyHertzIsCancelledAndItsHalfIsDoubled)
{
    RateScope rate(48000.0f);
    fxHumReduction fx;
    switchOn(fx);
    const int n = 48000;
    const auto hum = run(fx, dsptest::sine(n, 60.0, 48000.0));
    const auto between = run(fx, dsptest::sine(n, 30.0, 48000.0));
    const float humPeak = dsptest::peakFrom(hum, n / 2);
    const float betweenPeak = dsptest::peakFrom(between, n / 2);
    // 800 samples are exactly one period at 48 kHz: only float rounding is left.
    EXPECT_LT(humPeak, 1e-5f);
    // Half-way between two zeros the comb adds the delayed copy in phase: gain 2.
    EXPECT_NEAR(betweenPeak, 2.0f, 1e-3f);
}

TEST(fxHumReduction, TheLineOutlivesAPowerCycle)
{
    RateScope rate(44100.0f);
    fxHumReduction fx;
    switchOn(fx);
    const std::vector<float> ones(4096, 1.0f);
    run(fx, ones); // the line now holds ones
    fx.powerOn(false);
    run(fx, ones); // the fade-out, then the reset a power cycle brings
    run(fx, ones); // bypassed
    fx.powerOn(true);
    run(fx, ones); // still bypassed: the switch itself
    const auto out = run(fx, ones);
    // Past the fade-in, a kept line cancels the constant at once; an emptied
    // one would pass it for a whole period.
    const int fade = static_cast<int>(0.003f * 44100.0f);
    for (int i = fade + 1; i < fx.currentPeriod(); ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
}
} // namespace hum_reduction_test
