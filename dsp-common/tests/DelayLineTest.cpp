// The fractional delay line: exact integer delays, both interpolations,
// clamping of every delay, growth that keeps the history, and no allocation
// after reserve.
#include "Delay/DelayLine.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A ramp pushed 0, 1, 2, ... so a read's value tells its delay: newest - delay.
DelayLine rampLine(int maxDelay, int pushes)
{
    DelayLine d;
    d.reserve(maxDelay);
    for (int i = 0; i < pushes; ++i)
        d.push(static_cast<float>(i));
    return d;
}
} // namespace

TEST(DelayLine, IntegerDelaysReadTheStoredSampleWithEitherInterpolation)
{
    const DelayLine d = rampLine(100, 300);
    for (int delay : {0, 1, 2, 57, 100})
    {
        EXPECT_EQ(d.readLinear(delay), 299.0f - delay) << delay;
        EXPECT_EQ(d.readCubic(delay), 299.0f - delay) << delay;
    }
}

TEST(DelayLine, FractionalDelaysInterpolate)
{
    const DelayLine d = rampLine(64, 200);
    // Both interpolations are exact on a straight line (away from the newest sample).
    for (double delay : {1.25, 10.5, 63.75})
    {
        EXPECT_FLOAT_EQ(d.readLinear(delay), static_cast<float>(199.0 - delay)) << delay;
        EXPECT_FLOAT_EQ(d.readCubic(delay), static_cast<float>(199.0 - delay)) << delay;
    }
    // On a parabola the cubic is far closer than the linear.
    DelayLine p;
    p.reserve(32);
    for (int i = 0; i < 40; ++i)
        p.push(0.01f * static_cast<float>(i * i));
    const double t = 39.0 - 10.5, exact = 0.01 * t * t;
    EXPECT_LT(std::fabs(p.readCubic(10.5) - exact), 0.1 * std::fabs(p.readLinear(10.5) - exact));
}

TEST(DelayLine, EveryDelayIsClampedIntoTheStorage)
{
    const DelayLine d = rampLine(50, 120);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double delay;
        float expected;
    };
    const Case cases[] = {
        {-3.0, 119.0f}, {std::nan(""), 119.0f}, {-inf, 119.0f}, {51.0, 69.0f}, {1e300, 69.0f}, {inf, 69.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(d.readLinear(c.delay), c.expected) << c.delay;
        EXPECT_EQ(d.readCubic(c.delay), c.expected) << c.delay;
    }
    DelayLine empty; // never reserved: silent, and pushes are dropped
    empty.push(1.0f);
    EXPECT_EQ(empty.readCubic(0.0), 0.0f);
    EXPECT_EQ(empty.maxDelay(), 0);
}

TEST(DelayLine, GrowsOnlyAndKeepsItsHistory)
{
    DelayLine d = rampLine(10, 30);
    d.reserve(5); // smaller: nothing changes
    EXPECT_EQ(d.maxDelay(), 10);
    d.reserve(1000);
    EXPECT_EQ(d.maxDelay(), 1000);
    for (int delay = 0; delay < 16; ++delay) // the old storage held at least 14 samples
        EXPECT_EQ(d.readLinear(delay), 29.0f - delay) << delay;
    EXPECT_EQ(d.readLinear(999), 0.0f); // never written
    d.reserve(-5);
    d.reserve(std::numeric_limits<int>::max());
    EXPECT_EQ(d.maxDelay(), DelayLine::kMaxDelaySamples);
}

TEST(DelayLine, ModulatedReadAndClearWithoutAllocation)
{
    DelayLine d;
    d.reserve(256);
    std::vector<float> in(512), out(512), delays(512);
    for (int i = 0; i < 512; ++i)
    {
        in[static_cast<size_t>(i)] = static_cast<float>(i);
        delays[static_cast<size_t>(i)] = 20.0f + 10.0f * std::sin(0.05f * static_cast<float>(i));
    }
    alloc_counter::arm();
    d.processModulated(in.data(), out.data(), delays.data(), 512);
    d.clear();
    const float afterClear = d.readCubic(3.0);
    EXPECT_EQ(alloc_counter::disarm(), 0);
    for (int i = 40; i < 512; ++i) // a ramp: each output is its input less its delay
        EXPECT_NEAR(out[static_cast<size_t>(i)], in[static_cast<size_t>(i)] - delays[static_cast<size_t>(i)], 1e-3f)
            << i;
    EXPECT_EQ(afterClear, 0.0f);
}
