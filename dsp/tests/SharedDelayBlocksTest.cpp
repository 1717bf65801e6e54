#include "Common/SharedRandom.h"
#include "Common/TapeSaturation.h"
#include "Common/VoiceChain.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace shared_delay_blocks_test
{
// Leaves the shared sequence where every program starts it.
class SharedRandom : public ::testing::Test
{
protected:
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }
};

TEST_F(SharedRandom, UniformInUnitRangeAndRepeatableBySeed)
{
    sharedrandom::seed(42);
    std::vector<float> first;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i)
    {
        const float v = sharedrandom::uniform();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        first.push_back(v);
        sum += v;
    }
    // Tolerance: the mean of 10000 uniform draws lies within 0.01 of 0.5 by a wide margin.
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.01);
    sharedrandom::seed(42);
    for (float v : first)
        ASSERT_EQ(sharedrandom::uniform(), v);
}

TEST_F(SharedRandom, ConcurrentDrawsTakeDistinctSteps)
{
    sharedrandom::seed(7);
    std::vector<float> a(20000), b(20000);
    std::thread other([&] {
        for (float& v : b)
            v = sharedrandom::uniform();
    });
    for (float& v : a)
        v = sharedrandom::uniform();
    other.join();
    sharedrandom::seed(7);
    std::multiset<float> expected, drawn(a.begin(), a.end());
    drawn.insert(b.begin(), b.end());
    for (int i = 0; i < 40000; ++i)
        expected.insert(sharedrandom::uniform());
    EXPECT_EQ(drawn, expected);
}

TEST(VoiceChain, ShapesTheEchoes)
{
    testsupport::RateScope rate(44100.0f);
    auto gainAt = [](double hz) {
        VoiceChain chain;
        chain.design();
        std::vector<float> x(44100);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0));
        chain.process(x.data(), static_cast<int>(x.size()));
        double peak = 0.0;
        for (size_t i = 22050; i < x.size(); ++i)
            peak = std::max(peak, std::fabs(static_cast<double>(x[i])));
        return 20.0 * std::log10(peak);
    };
    // The 80 Hz high-pass takes the lows away.
    EXPECT_LT(gainAt(20.0), -15.0);
    // The -4.05 dB cut at 251 Hz, partly filled by the broad +1.92 dB peak at 774 Hz
    // (-2.62 dB from the four designs); tolerance for the peak reading of a sampled sine.
    EXPECT_NEAR(gainAt(251.0), -2.62, 0.3);
    EXPECT_NEAR(gainAt(10000.0), 0.0, 0.5);
}

TEST(TapeSaturation, RestsAtZeroAndInverts)
{
    TapeSaturation tape;
    float in[5] = {0.0f, 0.05f, -0.05f, 10.0f, -10.0f};
    float out[5];
    tape.process(in, out, 5);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_LT(out[1], 0.0f);
    EXPECT_GT(out[2], 0.0f);
    // Clipped at the turning points: finite and bounded however loud the input.
    EXPECT_TRUE(std::isfinite(out[3]) && std::isfinite(out[4]));
    EXPECT_LT(std::fabs(out[3]), 2.0f);
}
} // namespace shared_delay_blocks_test
