#include "ModulationTestSupport.h"
#include "ORBA2/Modulation/fxTriChorus.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tri_chorus_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;

float meter(fxTriChorus& fx, int id)
{
    float db = 100.0f;
    EXPECT_EQ(fx.realtimeDataSize(id), 4);
    EXPECT_TRUE(fx.getRealtimeData(id, &db, 4));
    return db;
}

// A steady `level` on both inputs for `samples`, chorus level 0: the output is the input.
void runSteady(fxTriChorus& fx, float level, int samples)
{
    ChannelPointerDriver d(2, 512);
    d.in[0].assign(512, level);
    d.in[1].assign(512, level);
    for (int done = 0; done < samples; done += 512)
        d.run(fx);
}

TEST(TriChorus, MetersReadClampedDecibels)
{
    testsupport::RateScope rate(44100.0f);
    fxTriChorus fx;
    EXPECT_EQ(fx.realtimeDataSize(2), 0);
    float sink = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(2, &sink, 4));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    // Silence reads the floor.
    EXPECT_EQ(meter(fx, 0), -20.0f);
    EXPECT_EQ(meter(fx, 1), -20.0f);

    fx.setParameter(fxTriChorus::Level, 0.0f);
    fxdrive::switchOn(fx);
    runSteady(fx, 1.0f, 4096);
    // Tolerance: the follower has settled to within its release ripple.
    EXPECT_NEAR(meter(fx, 0), 0.0f, 0.01f);
    EXPECT_NEAR(meter(fx, 1), 0.0f, 0.01f);
    runSteady(fx, 4.0f, 4096);
    EXPECT_EQ(meter(fx, 0), 6.0f);
    // A quiet output falls back toward the floor and stops there.
    runSteady(fx, 0.0f, 44100 * 10);
    EXPECT_EQ(meter(fx, 0), -20.0f);
}

TEST(TriChorus, RateCurveHasItsKneeAtSevenTenths)
{
    struct Case
    {
        float knob, hz, tolerance;
    };
    // Tolerances: the worked values are given to three or four places.
    for (const Case c : {Case{0.0f, 0.08f, 1e-6f}, Case{0.15f, 0.518f, 1e-3f}, Case{0.4f, 1.449f, 1e-3f},
                         Case{0.7f, 3.019f, 1e-3f}, Case{1.0f, 9.988f, 1e-3f}})
        EXPECT_NEAR(fxTriChorus::rateOf(c.knob), c.hz, c.tolerance) << c.knob;
    // A stored 0.7 (a little below 0.7 in float) takes the lower branch:
    // u = 0.7 x 5 / 7 in float.
    const float u = 0.7f * 5.0f / 7.0f;
    EXPECT_EQ(fxTriChorus::rateOf(0.7f), static_cast<float>(static_cast<double>(audioTaper(u)) * 9.92 + 0.08));
}

TEST(TriChorus, TextsAndTypes)
{
    testsupport::RateScope rate(44100.0f);
    fxTriChorus fx;
    EXPECT_EQ(fx.getNumParameters(), 8);
    EXPECT_EQ(narrow(fx.getParameterText(fxTriChorus::Mode)), "Stereo");
    EXPECT_EQ(narrow(fx.getParameterText(fxTriChorus::Mode, 0.5f)), "Mono");
    EXPECT_EQ(narrow(fx.getParameterText(fxTriChorus::Level)), "6.0");
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxTriChorus::Mode).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxTriChorus::Level).first, 0);
    // 4 ms of swing at full depth.
    fx.setParameter(fxTriChorus::LeftDepth, 1.0f);
    EXPECT_NEAR(fx.swingTarget(fxTriChorus::LeftVoice), 176.4f, 1e-3f);
}

TEST(TriChorus, LevelZeroPassesTheInputs)
{
    testsupport::RateScope rate(44100.0f);
    fxTriChorus fx;
    fx.setParameter(fxTriChorus::Level, 0.0f);
    fxdrive::switchOn(fx);
    const std::vector<float> noise = testsupport::noise(2048, 5);
    ChannelPointerDriver d(2, 2048);
    d.in[0] = noise;
    d.in[1] = testsupport::noise(2048, 6);
    d.run(fx);
    EXPECT_EQ(d.out[0], d.in[0]);
    EXPECT_EQ(d.out[1], d.in[1]);
}

// Output minus input on each channel after a stereo noise block.
std::vector<std::vector<float>> chorusParts(fxTriChorus& fx, ChannelPointerDriver& d)
{
    d.run(fx);
    std::vector<std::vector<float>> parts(2);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < d.in[ch].size(); ++i)
            parts[ch].push_back(d.out[ch][i] - d.in[ch][i]);
    return parts;
}

TEST(TriChorus, MonoModeGivesBothOutputsTheSameChorus)
{
    testsupport::RateScope rate(44100.0f);
    fxTriChorus fx;
    fx.setParameter(fxTriChorus::Mode, 1.0f);
    modtest::settle(fx);
    ChannelPointerDriver d(2, 4096);
    d.in[0] = testsupport::noise(4096, 1);
    d.in[1] = testsupport::noise(4096, 2);
    const auto parts = chorusParts(fx, d);
    for (size_t i = 0; i < parts[0].size(); ++i)
        // Tolerance: out - in undoes a float sum.
        ASSERT_NEAR(parts[0][i], parts[1][i], 1e-6f) << i;
    double energy = 0.0;
    for (float p : parts[0])
        energy += static_cast<double>(p) * p;
    EXPECT_GT(energy, 1.0);
}

TEST(TriChorus, StereoModeReachesTheOtherSideOnlyThroughTheCentreVoice)
{
    testsupport::RateScope rate(44100.0f);
    auto makeChorus = [] {
        auto fx = std::make_unique<fxTriChorus>();
        modtest::settle(*fx);
        return fx;
    };
    auto rightOnly = makeChorus();
    ChannelPointerDriver d(2, 4096);
    d.in[1] = testsupport::noise(4096, 3);
    const auto parts = chorusParts(*rightOnly, d);
    // Output 0 carries chorus although its input is silent.
    double energy = 0.0;
    for (float p : parts[0])
        energy += static_cast<double>(p) * p;
    EXPECT_GT(energy, 0.1);

    // The right voice feeds output 1 only: turning its knobs leaves output 0 as it was.
    auto other = makeChorus();
    other->setParameter(fxTriChorus::RightDepth, 0.1f);
    other->setParameter(fxTriChorus::RightRate, 0.9f);
    auto reference = makeChorus();
    ChannelPointerDriver a(2, 4096), b(2, 4096);
    a.in[1] = testsupport::noise(4096, 4);
    b.in[1] = a.in[1];
    a.run(*reference);
    b.run(*other);
    EXPECT_EQ(a.out[0], b.out[0]);
    EXPECT_NE(a.out[1], b.out[1]);
}

TEST(TriChorus, OneChannelRunsTheLeftAndCentreVoicesOnly)
{
    testsupport::RateScope rate(44100.0f);
    auto run = [](float rightDepth, float rightRate, float mode) {
        fxTriChorus fx;
        fx.setParameter(fxTriChorus::RightDepth, rightDepth);
        fx.setParameter(fxTriChorus::RightRate, rightRate);
        fx.setParameter(fxTriChorus::Mode, mode);
        modtest::settle(fx, 1);
        return modtest::runMono(fx, testsupport::noise(4096, 9));
    };
    const std::vector<float> plain = run(0.6f, 0.15f, 0.0f);
    EXPECT_EQ(run(0.0f, 1.0f, 1.0f), plain);
    EXPECT_NE(plain, testsupport::noise(4096, 9));

    fxTriChorus fx;
    modtest::settle(fx, 4);
    EXPECT_TRUE(modtest::writesOutputZeroOnly(fx));
}
} // namespace tri_chorus_test
