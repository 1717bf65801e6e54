// The band-split equalisers "GraphicalEQ7" and "AttackEQ": texts, the bands
// adding up to the input, one band's cut, the attack mix and its per-block glide.
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "Fx/Misc/fxEQAttack.h"
#include "Fx/Misc/fxGraphicalEQ7.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace band_split_equaliser_test
{
namespace
{
using dsptest::RateScope;
using pedaltest::gainAt;
using pedaltest::run;
using pedaltest::switchOn;
using pedaltest::toDb;

// The dry gain's aim at the default: the type-1 taper at 0.5.
constexpr float kDryAimAtDefault = 0.0939944f;
} // namespace

TEST(fxGraphicalEQ7, TextsAreTheGainInDecibels)
{
    fxGraphicalEQ7 eq;
    EXPECT_EQ(eq.getNumParameters(), 5);
    const struct
    {
        float knob;
        const wchar_t* text;
    } cases[] = {{0.5f, L"0.0"}, {1.0f, L"15.0"}, {0.0f, L"-15.0"}, {0.25f, L"-7.5"}};
    for (int index = 0; index < fxGraphicalEQ7::Count; ++index)
        for (const auto& c : cases)
        {
            eq.setParameter(index, c.knob);
            EXPECT_EQ(eq.getParameterText(index), c.text) << index << " at " << c.knob;
        }
}

TEST(fxGraphicalEQ7, BandsAddUpToTheInputAtEveryRate)
{
    for (float rate : dsptest::kSixRates)
    {
        RateScope scope(rate);
        fxGraphicalEQ7 eq;
        switchOn(eq);
        const auto in = testsupport::uniformNoise(4000, 1.0f, 11);
        const auto out = run(eq, in, 300);
        for (size_t i = 0; i < in.size(); ++i)
            // Four band differences of full-scale float signals: a few roundings of 6e-8 each.
            ASSERT_NEAR(out[i], in[i], 1e-6f) << rate << " Hz, sample " << i;
    }
}

TEST(fxGraphicalEQ7, EachKnobScalesItsOwnBand)
{
    // The response the four bands give, from the one-pole low-passes'
    // transfer functions (1 - p) / (1 - p z^-1), p = exp(-2 pi fc / rate).
    const double rate = 44100.0;
    const auto lowPass = [&](double fc, double hz) {
        const double p = std::exp(-2.0 * M_PI * fc / rate);
        return (1.0 - p) / (1.0 - p * std::polar(1.0, -2.0 * M_PI * hz / rate));
    };
    const auto modelDb = [&](const double(&g)[4], double level, double hz) {
        const auto l400 = lowPass(400.0, hz), l1000 = lowPass(1000.0, hz), l2500 = lowPass(2500.0, hz);
        const auto sum = g[0] * l400 + g[1] * (l1000 - l400) + g[2] * (l2500 - l1000) + g[3] * (1.0 - l2500);
        return toDb(level * std::abs(sum));
    };
    const double cut = std::pow(10.0, -0.75), boost = std::pow(10.0, 0.75); // -15 and +15 dB
    const struct
    {
        int knob;
        float value;
        double gains[4];
        double level;
    } cases[] = {
        {fxGraphicalEQ7::Above2500Hz, 0.0f, {1, 1, 1, cut}, 1},
        {fxGraphicalEQ7::Below400Hz, 1.0f, {boost, 1, 1, 1}, 1},
        {fxGraphicalEQ7::From400To1000Hz, 0.0f, {1, cut, 1, 1}, 1},
        {fxGraphicalEQ7::From1000To2500Hz, 1.0f, {1, 1, boost, 1}, 1},
        {fxGraphicalEQ7::Level, 0.0f, {1, 1, 1, 1}, cut},
    };
    for (const auto& c : cases)
    {
        fxGraphicalEQ7 eq;
        eq.setParameter(c.knob, c.value);
        switchOn(eq);
        for (double hz : {30.0, 200.0, 700.0, 1600.0, 5000.0, 15000.0})
            // Float arithmetic against the exact response: well within 0.01 dB.
            EXPECT_NEAR(toDb(gainAt(eq, hz, rate)), modelDb(c.gains, c.level, hz), 0.01) << c.knob << " at " << hz;
    }
}

TEST(fxGraphicalEQ7, TopBandCutLeavesTheLowsAndTakesFifteenDecibelsFarAbove)
{
    // Far above 2500 Hz: at 96 kHz a one-pole low-pass keeps (1 - p) / (1 + p)
    // even at half the rate, so the top band's cut shows in full only in the
    // limit; 40 kHz reaches -12.2 dB, and the cut deepens with frequency.
    RateScope scope(96000.0f);
    fxGraphicalEQ7 eq;
    eq.setParameter(fxGraphicalEQ7::Above2500Hz, 0.0f);
    switchOn(eq);
    EXPECT_NEAR(toDb(gainAt(eq, 30.0, 96000.0)), 0.0, 0.03); // 30 Hz: under 1/80 of the lowest corner
    double previous = 0.0;
    for (double hz : {10000.0, 20000.0, 40000.0})
    {
        const double db = toDb(gainAt(eq, hz, 96000.0));
        EXPECT_LT(db, previous) << hz;
        EXPECT_GT(db, -15.0) << hz;
        previous = db;
    }
    EXPECT_LT(previous, -12.0);
}

TEST(fxEQAttack, SettledMixesOfTheDryPathAndTheBands)
{
    const struct
    {
        float low, high, dry;
        double gain; // of a 1 kHz tone, between the two bands
        double tolerance;
    } cases[] = {
        // 3 x 0.5 x T(1): the bands' sixth-order skirts leave under 1e-4 at 1 kHz.
        {0.0f, 0.0f, 1.0f, 1.4614, 2e-4},
        {0.0f, 0.0f, 0.0f, 0.0, 1e-6},
        // The defaults: 3 x 0.5 x T(0.5) dry, and 3 x 2 x 0.5 of each band's skirt
        // (the high band's is about 5e-4 at 1 kHz).
        {0.5f, 0.5f, 0.5f, 0.141, 3e-3},
    };
    for (const auto& c : cases)
    {
        fxEQAttack eq;
        eq.setParameter(fxEQAttack::LowAmount, c.low);
        eq.setParameter(fxEQAttack::HighAmount, c.high);
        eq.setParameter(fxEQAttack::DryLevel, c.dry);
        switchOn(eq);
        // 400 blocks of 0.1 steps leave 0.9^400 of any distance.
        run(eq, std::vector<float>(400 * 64, 0.0f), 64);
        EXPECT_NEAR(gainAt(eq, 1000.0, 44100.0), c.gain, c.tolerance) << c.low << " " << c.high << " " << c.dry;
    }
}

TEST(fxEQAttack, SettledDryOnlyOutputIsTheScaledInput)
{
    fxEQAttack eq;
    eq.setParameter(fxEQAttack::LowAmount, 0.0f);
    eq.setParameter(fxEQAttack::HighAmount, 0.0f);
    eq.setParameter(fxEQAttack::DryLevel, 1.0f);
    switchOn(eq);
    run(eq, std::vector<float>(400 * 64, 0.0f), 64);
    const auto in = testsupport::uniformNoise(2048, 1.0f, 3);
    const auto out = run(eq, in);
    for (size_t i = 0; i < in.size(); ++i)
        // 1.4614 is given to four places.
        ASSERT_NEAR(out[i], 1.4614f * in[i], 1e-4f) << i;
}

TEST(fxEQAttack, GainsGlideOncePerHostBlockFromOneHalf)
{
    for (int block : {1, 64, 4096})
    {
        fxEQAttack eq;
        EXPECT_FLOAT_EQ(eq.dryGain(), 0.5f);
        EXPECT_FLOAT_EQ(eq.lowGain(), 0.5f);
        switchOn(eq);
        const double start = eq.dryGain();
        const int blocks = 12;
        run(eq, std::vector<float>(static_cast<size_t>(blocks * block), 0.0f), block);
        // Float rounding of each of the 12 steps.
        EXPECT_NEAR(eq.dryGain(), kDryAimAtDefault + (start - kDryAimAtDefault) * std::pow(0.9, blocks), 1e-6)
            << "blocks of " << block;
        EXPECT_FLOAT_EQ(eq.lowGain(), 0.5f); // already at its aim
    }
}

TEST(fxEQAttack, TextsAreTenths)
{
    fxEQAttack eq;
    EXPECT_EQ(eq.getNumParameters(), 3);
    EXPECT_EQ(eq.getParameterText(fxEQAttack::DryLevel), L"5.0");
    eq.setParameter(fxEQAttack::HighAmount, 0.25f);
    EXPECT_EQ(eq.getParameterText(fxEQAttack::HighAmount), L"2.5");
}
} // namespace band_split_equaliser_test
