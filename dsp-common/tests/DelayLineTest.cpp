// The shelf's delay line: exact integer delays, every read form with its own
// arithmetic, clamping of every delay, growth that keeps the history, both
// wraps and both sample bounds, and no allocation after reserve.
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
    d.reset();
    const float afterClear = d.readCubic(3.0);
    EXPECT_EQ(alloc_counter::disarm(), 0);
    for (int i = 40; i < 512; ++i) // a ramp: each output is its input less its delay
        EXPECT_NEAR(out[static_cast<size_t>(i)], in[static_cast<size_t>(i)] - delays[static_cast<size_t>(i)], 1e-3f)
            << i;
    EXPECT_EQ(afterClear, 0.0f);
}

TEST(PedalDelayLine, ReadsStayInsideAndWritesAreHeld)
{
    PedalDelayLine line;
    line.prepare(16);
    for (int i = 0; i < 16; ++i)
        line.write(0.25f * static_cast<float>(i));
    // d = 1 reads the sample just written; d = 15 the oldest kept.
    EXPECT_EQ(line.read(1.0f), 3.75f);
    EXPECT_EQ(line.read(15.0f), 0.25f);
    EXPECT_EQ(line.read(2.5f), 3.375f);
    // Past either end, or not a number: held to 1 .. length - 1.
    EXPECT_EQ(line.read(0.0f), 3.75f);
    EXPECT_EQ(line.read(NAN), 3.75f);
    EXPECT_EQ(line.read(1e9f), 0.25f);
    EXPECT_EQ(line.read(-1e9f), 3.75f);
    line.write(1e6f);
    EXPECT_EQ(line.read(1.0f), delayline::PedalBounds::kLargestSample);
    line.write(-1e6f);
    EXPECT_EQ(line.read(1.0f), -delayline::PedalBounds::kLargestSample);
    line.prepare(16); // same length: kept
    EXPECT_EQ(line.read(1.0f), -delayline::PedalBounds::kLargestSample);
    line.reset();
    EXPECT_EQ(line.read(3.0f), 0.0f);
}

TEST(RingDelayLine, BothWrapsReadTheSameHistory)
{
    // Same writes through a counted ring of 37 and a masked one of 64: every
    // age the counted ring keeps reads alike, across several wraps.
    RingDelayLine counted = RingDelayLine::ofLength(37);
    DelayLine masked;
    masked.reserve(36);
    for (int i = 0; i < 200; ++i)
    {
        counted.write(static_cast<float>(i) * 0.5f);
        masked.push(static_cast<float>(i) * 0.5f);
        for (int age : {0, 1, 17, 36})
            ASSERT_EQ(counted.sampleAt(age), masked.readLinear(age)) << i << " " << age;
    }
    EXPECT_EQ(counted.sampleAt(0), 99.5f);
    EXPECT_EQ(counted.newestIndex(), 199 % 37);
    EXPECT_EQ(counted.nextIndex(), 200 % 37);
}

TEST(RingDelayLine, ReadsFromZeroAndKeepsUnboundedSamples)
{
    RingDelayLine line = RingDelayLine::ofLength(8);
    for (int i = 1; i <= 8; ++i)
        line.write(100.0f * static_cast<float>(i));
    // Delay 0 sits at the advanced index: the oldest sample, the next one to go.
    EXPECT_EQ(line.read(0.0f), 100.0f);
    EXPECT_EQ(line.read(NAN), 100.0f);
    EXPECT_EQ(line.read(1.0f), 800.0f);
    EXPECT_EQ(line.read(7.0f), 200.0f);
    EXPECT_EQ(line.read(100.0f), 200.0f);
    line.rewind();
    EXPECT_EQ(line.nextIndex(), 0);
    line.reset();
    EXPECT_EQ(line.read(3.0f), 0.0f);
}

TEST(RingDelayLine, EachLinearReadKeepsItsOwnRounding)
{
    // Values whose float mix and double mix round apart: the line keeps both
    // forms exactly as the effects were tuned with them.
    RingDelayLine line = RingDelayLine::ofLength(4);
    const float a = 0.1f, b = 0.9f;
    line.write(a);
    line.write(b);
    line.write(0.0f);
    line.write(0.0f);
    const float d = 3.7f; // 4 - 3.7: between a (index 0) and b (index 1)
    const float p = 4.0f - d;
    const float frac = p - std::floor(p);
    const float floatMix = a * (1.0f - frac) + b * frac;
    const float doubleMix = static_cast<float>(static_cast<double>(a) * static_cast<double>(1.0f - frac)
                                               + static_cast<double>(frac * b));
    ASSERT_NE(floatMix, doubleMix); // the case tells the forms apart
    EXPECT_EQ(line.readHeld(d), floatMix);
    EXPECT_EQ(line.readHeldDoubleMix(d), doubleMix);
}

TEST(PedalDelayLine, AddBehindFeedsBackIntoAWrittenSampleHeldLikeAWrite)
{
    PedalDelayLine line;
    line.prepare(8);
    for (int i = 0; i < 8; ++i)
        line.write(1.0f);
    line.addBehind(2.0f, 0.5f);
    EXPECT_EQ(line.read(2.0f), 1.5f);
    EXPECT_EQ(line.read(1.0f), 1.0f);
    line.addBehind(2.0f, 100.0f);
    EXPECT_EQ(line.read(2.0f), delayline::PedalBounds::kLargestSample);
    // A delay below 1 (or NaN) lands where a read of 1 does.
    line.addBehind(NAN, 0.25f);
    EXPECT_EQ(line.read(1.0f), 1.25f);
}

TEST(RingDelayLine, ReadBehindNewestCountsFromTheNewestAcrossTheWrap)
{
    // A ramp through a ring of 16, read after each write: whole delays give
    // newest - delay, half delays the midpoint, also where the pair straddles
    // the wrap.
    RingDelayLine line = RingDelayLine::ofLength(16);
    for (int i = 0; i < 50; ++i)
    {
        line.write(static_cast<float>(i));
        if (i < 15)
            continue;
        const auto newest = static_cast<float>(i);
        for (int delay : {0, 1, 7, 14})
        {
            ASSERT_EQ(line.readBehindNewest(delay), newest - static_cast<float>(delay)) << i << " " << delay;
            ASSERT_EQ(line.readBehindNewest(delay + 0.5), newest - static_cast<float>(delay) - 0.5f)
                << i << " " << delay;
        }
    }
}

TEST(RingDelayLine, ReadBehindNewestKeepsItsOwnRoundingAndStaysInside)
{
    RingDelayLine line = RingDelayLine::ofLength(8);
    const float older = 0.1f, newer = 0.7f;
    line.write(older);
    line.write(newer);
    const double delay = 0.7;
    const auto frac = static_cast<float>(1.0 - delay); // newest at index 1
    const float mixed = frac * newer + (1.0f - frac) * older;
    // The read by age rounds another way: the case tells the forms apart.
    const float byAge = newer + static_cast<float>(delay) * (older - newer);
    ASSERT_NE(mixed, byAge);
    EXPECT_EQ(line.readBehindNewest(delay), mixed);

    // Newest at index 0 and a delay so small the position rounds up to a whole
    // line: the newest sample, never a read past the storage.
    RingDelayLine wrapped = RingDelayLine::ofLength(8);
    for (int i = 1; i <= 9; ++i)
        wrapped.write(static_cast<float>(i));
    ASSERT_EQ(wrapped.newestIndex(), 0);
    EXPECT_EQ(wrapped.readBehindNewest(1e-20), 9.0f);
}

TEST(RingDelayLine, WholeReadsCountFromEitherEndAcrossTheWrap)
{
    // A ramp through a ring of 11: a whole delay behind the write index and a
    // whole age behind the newest name the same samples, and a non-finite
    // neighbour never reaches a whole read (a linear read of frac 0 would
    // carry its NaN).
    RingDelayLine line = RingDelayLine::ofLength(11);
    for (int i = 0; i < 40; ++i)
    {
        line.write(static_cast<float>(i));
        if (i < 10)
            continue;
        for (int delay : {1, 2, 6, 10})
            ASSERT_EQ(line.sampleBehind(delay), static_cast<float>(i + 1 - delay)) << i << " " << delay;
        // Delay 0, or a whole line, is the oldest sample, the next one to go.
        ASSERT_EQ(line.sampleBehind(0), static_cast<float>(i - 10)) << i;
        ASSERT_EQ(line.sampleBehind(11), static_cast<float>(i - 10)) << i;
    }
    line.write(INFINITY);
    line.write(2.0f);
    EXPECT_EQ(line.sampleBehind(1), 2.0f);
}

TEST(RingDelayLine, ClearNonFiniteKeepsTheFiniteHistory)
{
    RingDelayLine line = RingDelayLine::ofLength(6);
    const float written[] = {1.0f, NAN, 3.0f, INFINITY, -INFINITY, 6.0f, 7.0f};
    for (float x : written)
        line.write(x);
    line.clearNonFinite();
    const float expected[] = {7.0f, 6.0f, 0.0f, 0.0f, 3.0f, 0.0f}; // newest first
    for (int age = 0; age < 6; ++age)
        EXPECT_EQ(line.sampleAt(age), expected[age]) << age;
    EXPECT_EQ(line.nextIndex(), 1);
}

TEST(RingDelayLine, FloatReadBehindNewestCountsFromTheNewestInItsOwnRounding)
{
    // Whole and half delays on a ramp through a ring of 16, also where the
    // pair straddles the wrap.
    RingDelayLine ramp = RingDelayLine::ofLength(16);
    for (int i = 0; i < 50; ++i)
    {
        ramp.write(static_cast<float>(i));
        if (i < 15)
            continue;
        for (float delay : {0.0f, 1.0f, 7.0f, 14.0f, 0.5f, 14.5f})
            ASSERT_EQ(ramp.readHeldBehindNewest(delay), static_cast<float>(i) - delay) << i << " " << delay;
    }
    // Far along a long line the position rounds in float: the fraction read is
    // that of the float position, which the double form does not share.
    RingDelayLine line = RingDelayLine::ofLength(10000);
    for (int i = 0; i < 9999; ++i)
        line.write(0.0f);
    line.write(1.0f); // newest at index 9999, the one before it 0
    const float floatPosition = 9999.0f - 0.3f;
    const float fraction = floatPosition - std::floor(floatPosition);
    ASSERT_NE(fraction, 0.7f); // the case tells the forms apart
    EXPECT_EQ(line.readHeldBehindNewest(0.3f), fraction);
    EXPECT_EQ(line.readBehindNewest(0.3f), 0.7f);
}

TEST(RingDelayLine, DoubleMixBehindNewestHoldsThePositionToTheLastSample)
{
    // Whole and half delays on a ramp across the wrap, exact in double; a
    // position between the last sample and the first reads the last.
    RingDelayLine ramp = RingDelayLine::ofLength(16);
    for (int i = 0; i < 40; ++i)
    {
        ramp.write(static_cast<float>(i));
        if (i < 15)
            continue;
        for (float delay : {0.0f, 3.0f, 14.0f, 0.5f, 14.5f})
        {
            const bool straddles = (i - static_cast<int>(delay)) % 16 == 0 && delay != std::floor(delay);
            const double expected =
                straddles ? static_cast<double>(i) - std::ceil(delay) : static_cast<double>(i) - delay;
            ASSERT_EQ(ramp.readBehindNewestInDouble(delay), expected) << i << " " << delay;
        }
    }
    // The mix stays in double: a float mix of these rounds away.
    RingDelayLine line = RingDelayLine::ofLength(8);
    line.write(0.1f);
    line.write(0.7f);
    const double frac = 0.25; // delay 0.75 behind the newest at index 1
    const double exact = (1.0 - frac) * static_cast<double>(0.1f) + frac * static_cast<double>(0.7f);
    ASSERT_NE(static_cast<double>(static_cast<float>(exact)), exact);
    EXPECT_EQ(line.readBehindNewestInDouble(0.75f), exact);
    // Newest at index 0 and a delay so small the position rounds up to a whole
    // line: held to the last sample, not wrapped to the first.
    RingDelayLine wrapped = RingDelayLine::ofLength(8);
    for (int i = 1; i <= 9; ++i)
        wrapped.write(static_cast<float>(i));
    ASSERT_EQ(wrapped.newestIndex(), 0);
    EXPECT_EQ(wrapped.readBehindNewestInDouble(1e-20f), 8.0);
    // A delay past the line is held too, to the start of the storage.
    EXPECT_EQ(wrapped.readBehindNewestInDouble(1e9f), 9.0);
}

TEST(RingDelayLine, ExchangeOldestStepsAMovingWindow)
{
    // A running sum over a window of 5 kept by exchange equals the sum of the
    // last five inputs, across several wraps.
    RingDelayLine window = RingDelayLine::ofLength(5);
    double sum = 0.0;
    for (int i = 1; i <= 23; ++i)
    {
        const auto x = static_cast<float>(i);
        sum -= window.exchangeOldest(x);
        sum += x;
        const int first = i > 5 ? i - 4 : 1;
        ASSERT_EQ(sum, (first + i) * (i - first + 1) / 2.0) << i;
        ASSERT_EQ(window.sampleAt(0), x) << i;
    }
    RingDelayLine never; // not prepared: nothing leaves, nothing is stored
    EXPECT_EQ(never.exchangeOldest(1.0f), 0.0f);
}

TEST(RingDelayLine, ReadAheadCountsFromASlotNotYetWritten)
{
    // A ramp through a ring of 16: `ahead` slots after the write index and
    // `delay` behind them lies the sample written delay - ahead - 1 writes
    // before the newest, across the wrap; ahead 0 is the plain held read.
    RingDelayLine line = RingDelayLine::ofLength(16);
    for (int i = 0; i < 50; ++i)
    {
        line.write(static_cast<float>(i));
        if (i < 15)
            continue;
        const struct
        {
            int ahead;
            float delay;
        } cases[] = {{0, 1.0f}, {0, 15.0f}, {3, 4.0f}, {3, 15.0f}, {10, 14.5f}, {7, 8.25f}};
        for (const auto& c : cases)
        {
            const float expected = static_cast<float>(i + 1 + c.ahead) - c.delay;
            ASSERT_EQ(line.readHeldAhead(c.ahead, c.delay), expected) << i << " " << c.ahead << " " << c.delay;
        }
        ASSERT_EQ(line.readHeldAhead(0, 6.5f), line.readHeld(6.5f)) << i;
    }
}
