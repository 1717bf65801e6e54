#include "Common/FeedbackSoftClip.h"
#include "Common/GlidingDelayLine.h"
#include "Common/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace gliding_delay_line_test
{
// A line that stays where it is put: no jitter, and a glide that only ever
// moves toward the target it already sits on.
GlidingDelayLine steadyLine(int length, float delay)
{
    GlidingDelayLine line({0.00001, 0.00001f, false});
    line.prepare(length);
    line.setTarget(delay);
    line.jumpToTarget();
    return line;
}

// The line's answers to a unit impulse, `samples` long.
std::vector<float> impulseResponse(GlidingDelayLine& line, int samples)
{
    std::vector<float> out;
    for (int i = 0; i < samples; ++i)
        out.push_back(line.tick(i == 0 ? 1.0f : 0.0f));
    return out;
}

TEST(GlidingDelayLine, ReadsBehindTheAdvancedWritePosition)
{
    // The read follows the write's advance, so a delay of 1 returns the sample just written.
    for (const int delay : {1, 5, 100, 999})
    {
        GlidingDelayLine line = steadyLine(1000, static_cast<float>(delay));
        const std::vector<float> out = impulseResponse(line, 1200);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], i == delay - 1 ? 1.0f : 0.0f) << "delay " << delay << " at " << i;
    }
}

TEST(GlidingDelayLine, InterpolatesLinearlyBetweenNeighbours)
{
    struct Case
    {
        float delay;
        int first;
        float firstWeight;
    };
    for (const Case c : {Case{2.25f, 1, 0.75f}, Case{10.5f, 9, 0.5f}, Case{3.0f, 2, 1.0f}})
    {
        GlidingDelayLine line = steadyLine(64, c.delay);
        const std::vector<float> out = impulseResponse(line, 20);
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(c.first)], c.firstWeight) << c.delay;
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(c.first + 1)], 1.0f - c.firstWeight) << c.delay;
    }
}

TEST(GlidingDelayLine, GlidesTowardTargetPlusJitterAndSnapsToTheTarget)
{
    GlidingDelayLine line({0.25, 0.01f, true});
    line.prepare(1000);
    line.setTarget(100.0f);
    line.tick(0.0f);
    EXPECT_FLOAT_EQ(line.delay(), 25.0f); // a quarter of the way from 0
    for (int i = 0; i < 200; ++i)
        line.tick(0.0f);
    EXPECT_EQ(line.delay(), 100.0f); // snapped, not merely close

    // With jitter the delay settles near target + jitter: it never comes within the snap.
    line.setJitter(10.0f);
    for (int i = 0; i < 200; ++i)
        line.tick(0.0f);
    EXPECT_NEAR(line.delay(), 110.0f, 1e-3f);
}

TEST(GlidingDelayLine, LongDelaysReachTheirTargetWhenAsked)
{
    // A float step of 0.001 of the gap rounds away once the gap is below about
    // 8 samples at 132300: the plain form stalls there, the reaching form
    // goes on by float steps and lands on the target.
    struct Case
    {
        bool reaches;
        float lowestGap;
    };
    for (const Case c : {Case{false, 4.0f}, Case{true, 0.0f}})
    {
        GlidingDelayLine line({0.001, 0.0001f, false, c.reaches});
        line.prepare(200000);
        line.setTarget(132300.0f);
        for (int i = 0; i < 60000; ++i)
            line.tick(0.0f);
        if (c.reaches)
            EXPECT_EQ(line.delay(), 132300.0f);
        else
            EXPECT_GT(132300.0f - line.delay(), c.lowestGap);
    }
}

TEST(GlidingDelayLine, TargetKeepsRoomForTheLargestJitter)
{
    GlidingDelayLine line({0.00001, 0.00001f, false});
    line.prepare(1000);
    line.setLargestJitter(50.5f);
    struct Case
    {
        float asked;
        float held;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{10.0f, 10.0f}, Case{948.5f, 948.5f}, Case{949.0f, 948.5f}, Case{1e9f, 948.5f},
                         Case{-3.0f, 0.0f}, Case{nan, 0.0f}})
    {
        line.setTarget(c.asked);
        EXPECT_EQ(line.target(), c.held) << c.asked;
    }
    // The bound follows the jitter and the length; the asked target is kept.
    line.setTarget(990.0f);
    line.setLargestJitter(0.0f);
    EXPECT_EQ(line.target(), 990.0f);
    line.prepare(500);
    EXPECT_EQ(line.target(), 499.0f);
    line.prepare(2000);
    EXPECT_EQ(line.target(), 990.0f);
}

TEST(GlidingDelayLine, ReadsStayInsideWhateverTheDelay)
{
    GlidingDelayLine line = steadyLine(16, 4.0f);
    for (int i = 0; i < 16; ++i)
        line.write(static_cast<float>(i + 1)); // the oldest sample is 1, the newest 16
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(line.read(1.0f), 16.0f);
    EXPECT_EQ(line.read(15.0f), 2.0f);
    EXPECT_EQ(line.read(1e9f), 2.0f);  // held at length - 1
    EXPECT_EQ(line.read(-7.0f), 1.0f); // held at 0: the slot written next, the oldest
    EXPECT_EQ(line.read(nan), 1.0f);
}

TEST(GlidingDelayLine, ClearSilencesAndResizeStartsOver)
{
    GlidingDelayLine line = steadyLine(100, 10.0f);
    for (int i = 0; i < 50; ++i)
        line.tick(1.0f);
    line.reset();
    EXPECT_EQ(line.read(5.0f), 0.0f);
    line.write(2.0f);
    line.prepare(100); // the same length keeps the line
    EXPECT_EQ(line.read(1.0f), 2.0f);
    line.prepare(300);
    EXPECT_EQ(line.length(), 300);
    EXPECT_EQ(line.read(1.0f), 0.0f);
}

class DelayJitterDraws : public ::testing::Test
{
protected:
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }
};

TEST_F(DelayJitterDraws, StayWithinTheirRangeAndFollowTheSharedSequence)
{
    const DelayJitter jitter{8.82f, 22.05f};
    sharedrandom::seed(11);
    std::vector<float> drawn;
    for (int i = 0; i < 1000; ++i)
    {
        drawn.push_back(jitter.draw());
        ASSERT_GE(drawn.back(), 8.82f);
        ASSERT_LE(drawn.back(), 22.05f);
    }
    sharedrandom::seed(11);
    for (float v : drawn)
        ASSERT_EQ(jitter.draw(), v);
}

TEST(FeedbackSoftClip, IdentityUpToFullScaleThenBoundedAndSmooth)
{
    for (const float x : {0.0f, 0.25f, -0.5f, 0.999f, 1.0f, -1.0f})
        EXPECT_EQ(feedbackSoftClip(x), x);
    float previous = 1.0f;
    for (float x = 1.001f; x < 1000.0f; x *= 1.5f)
    {
        const float y = feedbackSoftClip(x);
        EXPECT_GT(y, previous - 1e-6f) << x; // never falls back
        EXPECT_LE(y, 2.0f) << x;
        EXPECT_EQ(feedbackSoftClip(-x), -y) << x;
        previous = y;
    }
    // Slope 1 on both sides of full scale: no kink a loop could ring on.
    EXPECT_NEAR((feedbackSoftClip(1.001f) - 1.0f) / 0.001f, 1.0f, 1e-3f);
    EXPECT_EQ(feedbackSoftClip(std::numeric_limits<float>::infinity()), 2.0f);
}
} // namespace gliding_delay_line_test
