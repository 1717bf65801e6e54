#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxFlangerPro.h"
#include "ORBA2/Modulation/FxFlangerProOrba2.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace flanger_pro_pair_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runSilence;

TEST(FlangerProPair, PolarityTextsAndTypes)
{
    testsupport::RateScope rate(44100.0f);
    std::vector<std::unique_ptr<FxCommon>> pair;
    pair.push_back(std::make_unique<FxFlangerPro>());
    pair.push_back(std::make_unique<FxFlangerProOrba2>());
    for (auto& fx : pair)
    {
        EXPECT_EQ(fx->getNumParameters(), 5);
        EXPECT_EQ(narrow(fx->getParameterText(4)), "Even");
        fx->setParameter(4, 0.5f);
        EXPECT_EQ(narrow(fx->getParameterText(4)), "Odd");
        EXPECT_EQ(narrow(fx->getParameterText(4, 0.49f)), "Even");
        EXPECT_EQ(narrow(fx->getParameterText(4, 1.0f)), "Odd");
        EXPECT_EQ(narrow(fx->getParameterText(0)), "4.0");
        EXPECT_EQ(fx->getParameterTypeAndValueList(4).first, 1);
        EXPECT_EQ(fx->getParameterTypeAndValueList(3).first, 0);
    }
}

// With feedback and depth at 0 the wet part is the input B samples late,
// read between two samples by linear interpolation, times 0.7.
TEST(FlangerProPair, EvenAddsAndOddSubtractsTheDelayedInput)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<float(FxCommon&)> centre; // samples
        int settle;                              // samples of silence for every glide to land
    };
    const std::vector<Case> cases = {
        // 2.1 ms.
        {"ORBA", [](FxCommon&) { return 92.61f; }, 8192},
        // 3.1 ms, after the slow delay glide from 4 ms; in float that glide
        // comes to rest some hundredths of a sample short of its target.
        {"TRV",
         [](FxCommon& fx) {
             const float now = static_cast<FxFlangerProOrba2&>(fx).delayNow();
             EXPECT_NEAR(now, 136.71f, 0.05f);
             return now;
         },
         120000},
    };
    const auto make = [](const Case& c) -> std::unique_ptr<FxCommon> {
        if (std::string(c.name) == "ORBA")
            return std::make_unique<FxFlangerPro>();
        return std::make_unique<FxFlangerProOrba2>();
    };
    for (const Case& c : cases)
        for (const float polarity : {0.0f, 1.0f})
        {
            auto fx = make(c);
            fx->setParameter(1, 0.0f); // depth
            fx->setParameter(3, 0.0f); // feedback
            fx->setParameter(4, polarity);
            fxdrive::switchOn(*fx, 1);
            runSilence(*fx, c.settle, 1);
            const std::vector<float> out = modtest::runMono(*fx, fxdrive::impulse(256));
            const float centre = c.centre(*fx);
            const auto whole = static_cast<int>(centre);
            const float frac = centre - static_cast<float>(whole);
            const float sign = polarity > 0.5f ? -1.0f : 1.0f;
            std::vector<float> expected(256, 0.0f);
            expected[0] = 1.0f;
            expected[static_cast<size_t>(whole)] = sign * 0.7f * (1.0f - frac);
            expected[static_cast<size_t>(whole) + 1] = sign * 0.7f * frac;
            for (size_t i = 0; i < out.size(); ++i)
                // Tolerance: the centre's fraction is formed in float from the rate.
                ASSERT_NEAR(out[i], expected[i], 2e-4f) << c.name << " polarity " << polarity << " sample " << i;
        }
}

TEST(FlangerProPair, SecondGenerationSwingIsCappedAtTheDelayAndAtFourMs)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerPro fx;
    // Default rate 9 a(0.4) + 1.
    EXPECT_NEAR(fx.rateTarget(), 2.935f, 1e-3f);
    struct Case
    {
        float delay, depth;
        float lowestMs, highestMs;
    };
    for (const Case c : {Case{1.0f, 1.0f, 0.1f, 8.1f}, Case{0.5f, 1.0f, 0.0f, 4.2f}, Case{0.5f, 0.5f, 1.05f, 3.15f},
                         Case{0.0f, 1.0f, 0.0f, 0.2f}})
    {
        fx.setParameter(FxFlangerPro::Delay, c.delay);
        fx.setParameter(FxFlangerPro::Depth, c.depth);
        const float lowest = (fx.centre() - fx.swingTarget()) / 44.1f;
        const float highest = (fx.centre() + fx.swingTarget()) / 44.1f;
        // Tolerance: the delays are formed in float samples.
        EXPECT_NEAR(lowest, c.lowestMs, 1e-4f) << c.delay << " " << c.depth;
        EXPECT_NEAR(highest, c.highestMs, 1e-4f) << c.delay << " " << c.depth;
    }
    // The depth knob set first follows a later delay turn.
    fx.setParameter(FxFlangerPro::Depth, 1.0f);
    fx.setParameter(FxFlangerPro::Delay, 0.25f);
    EXPECT_FLOAT_EQ(fx.swingTarget(), fx.centre());
}

TEST(FlangerProPair, SecondGenerationSweepsBothChannelsInPhaseAndOneChannelWritesOutputZero)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerPro fx;
    fxdrive::switchOn(fx);
    // The second channel takes the glides' values at the end of each block:
    // once they have landed, both channels run alike.
    runSilence(fx, 60000, 2);
    EXPECT_EQ(fx.swingNow(), fx.swingTarget());
    const std::vector<float> input = testsupport::noise(4096, 4);
    ChannelPointerDriver pair(2, 4096);
    pair.in[0] = input;
    pair.in[1] = input;
    pair.run(fx);
    EXPECT_EQ(pair.out[0], pair.out[1]);
    EXPECT_NE(pair.out[0], input);

    EXPECT_TRUE(modtest::writesOutputZeroOnly(fx));
}

TEST(FlangerProPair, SecondGenerationFullFeedbackStaysBoundedForAMinute)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerPro fx;
    fx.setParameter(FxFlangerPro::Feedback, 1.0f);
    fx.setParameter(FxFlangerPro::Depth, 1.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 4410);
    const std::vector<float> noise = testsupport::noise(4410, 21);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < noise.size(); ++i)
            d.in[ch][i] = noise[i] + 0.5f; // DC would build up for ever in a loop of gain 1
    float largest = 0.0f;
    for (int block = 0; block < 600; ++block)
    {
        d.run(fx);
        for (const auto& channel : d.out)
            for (float y : channel)
            {
                ASSERT_TRUE(std::isfinite(y)) << "block " << block;
                largest = std::max(largest, std::fabs(y));
            }
    }
    // The fed-back sample is bounded by 2, so the line holds at most input + 2.
    EXPECT_LT(largest, 1.0f + 0.7f * 3.0f);
    EXPECT_EQ(fx.recoveredBlocks(), 0);
}

TEST(FlangerProPair, ThirdGenerationRateKnobHasThreeJoinedSegments)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerProOrba2 fx;
    EXPECT_NEAR(fx.rateHz(), 0.264f, 1e-6f);
    struct Case
    {
        float knob, hz;
    };
    for (const Case c : {Case{0.0f, 0.04f}, Case{0.25f, 0.18f}, Case{0.5f, 0.32f}, Case{0.75f, 1.15f},
                         Case{1.0f, 8.0f}})
    {
        fx.setParameter(FxFlangerProOrba2::Rate, c.knob);
        EXPECT_NEAR(fx.rateHz(), c.hz, 1e-5f) << c.knob;
    }
    // No jump where the segments meet.
    for (const float joint : {0.5f, 0.75f})
    {
        fx.setParameter(FxFlangerProOrba2::Rate, std::nextafter(joint, 0.0f));
        const float below = fx.rateHz();
        fx.setParameter(FxFlangerProOrba2::Rate, joint);
        EXPECT_NEAR(fx.rateHz(), below, 1e-4f) << joint;
    }
}

TEST(FlangerProPair, ThirdGenerationDepthFollowsTheDelayAsItIsNow)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerProOrba2 fx;
    // The default depth was scaled to the starting delay of 4 ms: p5(0.6) 176.4 0.99.
    EXPECT_NEAR(fx.swingTarget(), 0.7834f * 176.4f * 0.99f, 0.02f);
    EXPECT_NEAR(fx.delayTarget(), 136.71f, 1e-3f);
    // Turning the delay glides it by 0.025 % of the distance per sample.
    fxdrive::switchOn(fx, 1);
    const float before = fx.delayNow();
    fx.setParameter(FxFlangerProOrba2::Delay, 1.0f);
    const float swing = fx.swingTarget();
    runSilence(fx, 512, 1);
    const float after = fx.delayNow();
    const float target = 0.0061f * 44100.0f;
    // Tolerance: 512 float steps.
    EXPECT_NEAR(target - after, (target - before) * std::pow(1.0f - 0.00025f, 512.0f), 0.01f);
    EXPECT_FLOAT_EQ(fx.swingTarget(), swing);
}

// The longest and shortest delay the sweep reads at over a few periods, in samples.
std::pair<float, float> delayExtremes(FxFlangerProOrba2& fx, int samples)
{
    float lowest = 1e9f;
    float highest = 0.0f;
    ChannelPointerDriver d(1, 1);
    for (int i = 0; i < samples; ++i)
    {
        d.run(fx);
        lowest = std::min(lowest, fx.lastDelay());
        highest = std::max(highest, fx.lastDelay());
    }
    return {lowest, highest};
}

TEST(FlangerProPair, ThirdGenerationKeepsItsDelayInMsAtEveryRate)
{
    float highestMs[2] = {};
    const float rates[2] = {44100.0f, 96000.0f};
    for (int r = 0; r < 2; ++r)
    {
        testsupport::RateScope rate(rates[r]);
        FxFlangerProOrba2 fx;
        // A slow sweep: the 1 % smoothing of the triangle trims its peaks by
        // an amount that depends on the rate, negligible at 1.15 Hz.
        fx.setParameter(FxFlangerProOrba2::Rate, 0.75f);
        fx.setParameter(FxFlangerProOrba2::Delay, 1.0f);
        fxdrive::switchOn(fx, 1);
        // The delay glides to 6.1 ms; the depth is then scaled to it.
        runSilence(fx, static_cast<int>(rates[r]) * 3, 1);
        fx.setParameter(FxFlangerProOrba2::Depth, 1.0f);
        runSilence(fx, static_cast<int>(rates[r]) / 2, 1);
        const auto [lowest, highest] = delayExtremes(fx, static_cast<int>(rates[r]));
        EXPECT_LE(highest, static_cast<float>(fx.lineDelayLimit())) << rates[r];
        EXPECT_GE(lowest, 1.0f);
        highestMs[r] = highest / rates[r] * 1000.0f;
    }
    // 6.1 ms plus p5(1) x 6.1 x 0.99 ms; tolerance: the smoothing's trim.
    EXPECT_NEAR(highestMs[0], 12.14f, 0.05f);
    // A 1024-sample line would stop the sweep at 10.7 ms here.
    EXPECT_NEAR(highestMs[1], highestMs[0], 0.05f);
}

TEST(FlangerProPair, ThirdGenerationDelayNeverDropsBelowOneSample)
{
    testsupport::RateScope rate(44100.0f);
    FxFlangerProOrba2 fx;
    fx.setParameter(FxFlangerProOrba2::Rate, 1.0f);
    fx.setParameter(FxFlangerProOrba2::Delay, 0.0f);
    fxdrive::switchOn(fx, 1);
    runSilence(fx, 150000, 1);
    // The depth now spans the whole 0.1 ms delay and a little more.
    fx.setParameter(FxFlangerProOrba2::Depth, 1.0f);
    runSilence(fx, 20000, 1);
    const auto [lowest, highest] = delayExtremes(fx, 20000);
    EXPECT_EQ(lowest, 1.0f);
    EXPECT_GT(highest, 8.0f);
    // An impulse then comes back finite and within reach.
    const std::vector<float> out = modtest::runMono(fx, fxdrive::impulse(64));
    for (float y : out)
        EXPECT_TRUE(std::isfinite(y));
}
} // namespace flanger_pro_pair_test
