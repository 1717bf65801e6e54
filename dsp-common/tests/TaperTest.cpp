// Knob laws of the Taper and the glide of its applied gain.
#include "Tables/Taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Runs enough samples of a constant 1 for the gain to settle (0.998^20000 ~ 4e-18).
// In float the glide stops once 0.2 % of the gap is below half a float step:
// within about 250 steps (1.5e-5) of the target.
float settledGain(Taper& t)
{
    std::vector<float> buf(20000, 1.0f);
    t.process(buf.data(), buf.data(), static_cast<int>(buf.size()));
    return buf.back();
}
} // namespace

TEST(Taper, FullKnobSettlesAtTheLawOfItsType)
{
    struct Case
    {
        int type;
        float expected;
    };
    const Case cases[] = {
        {0, 0.99881105f}, {1, 0.974298f},   {6, 1.0f},         {3, 0.99881105f},
        {4, 0.99982333f}, {5, 1.00089896f}, {17, 0.99881105f},
    };
    for (const Case& c : cases)
    {
        Taper t;
        t.setType(c.type);
        t.setKnob(1.0f);
        EXPECT_NEAR(t.targetGain(), c.expected, 1e-6f) << c.type; // printed digits of the laws
        EXPECT_NEAR(settledGain(t), c.expected, 2e-5f) << c.type;
    }
    Taper linear;
    linear.setType(6);
    linear.setKnob(1.0f);
    EXPECT_EQ(linear.targetGain(), 1.0f);
}

TEST(Taper, AudioTaperAtHalfAndZero)
{
    Taper t;
    t.setKnob(0.0f);
    EXPECT_EQ(t.targetGain(), 0.0f);
    t.setKnob(0.5f);
    EXPECT_NEAR(t.targetGain(), 0.37623838 / 2 + 0.31467932 / 4 + 0.16335705 / 8 + 0.1445363 / 16, 1e-7);
}

TEST(Taper, GainGlidesTowardAJumpedTarget)
{
    Taper t;
    t.setType(6);
    t.setKnob(1.0f);
    std::vector<float> buf(500, 1.0f);
    t.process(buf.data(), buf.data(), 500);
    for (int m = 1; m <= 500; m += 37)
        EXPECT_NEAR(buf[static_cast<size_t>(m - 1)], 1.0 - std::pow(0.998, m), 1e-5) << m; // float glide
}

TEST(Taper, KnobOutsideTheRangeIsClamped)
{
    Taper t;
    t.setType(0);
    t.setKnob(7.0f);
    EXPECT_FLOAT_EQ(t.targetGain(), 0.99881105f);
    t.setKnob(-3.0f);
    EXPECT_EQ(t.targetGain(), 0.0f);
    t.setKnob(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(t.targetGain(), 0.0f);
    t.setType(4); // a law that is not monotonic past 1
    t.setKnob(1e6f);
    EXPECT_NEAR(t.targetGain(), 0.99982333f, 1e-6f);
}

// The input blocker taken into the taper's pass: the same samples to the bit
// as the blocker's block and then the taper, while the gain glides toward a
// jumped knob and once it rests, across blocks of changing length.
TEST(Taper, AfterBlockerEqualsBlockerThenTaper)
{
    Taper fused, separate;
    FiltOnePole fusedBlocker, separateBlocker;
    for (FiltOnePole* b : {&fusedBlocker, &separateBlocker})
        b->DCBlockSet(0.9974f);
    for (Taper* t : {&fused, &separate})
    {
        t->setType(3);
        t->setKnob(0.8f);
    }
    std::vector<float> in(6000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.2f + 0.5f * std::sin(0.01f * static_cast<float>(i));
    std::vector<float> expected(in.size()), got(in.size());
    size_t at = 0;
    for (int block : {1, 300, 17, 2048, 3634})
    {
        separateBlocker.DCBlockProcess(in.data() + at, expected.data() + at, block);
        separate.process(expected.data() + at, expected.data() + at, block);
        fused.processAfterBlocker(fusedBlocker, in.data() + at, got.data() + at, block);
        at += static_cast<size_t>(block);
    }
    ASSERT_EQ(at, in.size());
    EXPECT_EQ(expected, got);
}

// Two channels' blockers and tapers in one pass: each side the samples of
// its own fused pass, with a knob and blocker of its own, one side in place.
TEST(Taper, AfterBlockerPairEqualsEachSideAlone)
{
    Taper pairA, pairB, soloA, soloB;
    FiltOnePole blockPairA, blockPairB, blockSoloA, blockSoloB;
    for (FiltOnePole* b : {&blockPairA, &blockSoloA})
        b->DCBlockSet(0.9974f);
    for (FiltOnePole* b : {&blockPairB, &blockSoloB})
        b->DCBlockSet(0.99f);
    for (Taper* t : {&pairA, &soloA})
    {
        t->setType(3);
        t->setKnob(0.8f);
    }
    for (Taper* t : {&pairB, &soloB})
    {
        t->setType(6);
        t->setKnob(0.3f);
    }
    std::vector<float> inA(4000), inB(4000);
    for (size_t i = 0; i < inA.size(); ++i)
    {
        inA[i] = 0.2f + 0.5f * std::sin(0.01f * static_cast<float>(i));
        inB[i] = -0.1f + 0.7f * std::sin(0.037f * static_cast<float>(i));
    }
    std::vector<float> expectA(inA.size()), expectB(inB.size()), gotA(inA.size()), gotB = inB;
    size_t at = 0;
    for (int block : {1, 300, 17, 2048, 1634})
    {
        soloA.processAfterBlocker(blockSoloA, inA.data() + at, expectA.data() + at, block);
        soloB.processAfterBlocker(blockSoloB, inB.data() + at, expectB.data() + at, block);
        Taper::processAfterBlockerPair(pairA, pairB, blockPairA, blockPairB, inA.data() + at, gotB.data() + at,
                                       gotA.data() + at, gotB.data() + at, block);
        at += static_cast<size_t>(block);
    }
    ASSERT_EQ(at, inA.size());
    EXPECT_EQ(expectA, gotA);
    EXPECT_EQ(expectB, gotB);
    EXPECT_EQ(pairB.currentGain(), soloB.currentGain());
}
