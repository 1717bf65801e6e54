// The glide: its time constant, the instant case, the per-block step matching
// the per-sample steps it stands for, and the step rules bit for bit.
#include "Core/Glide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Glide, ReachesOneMinusOneOverEAfterItsTimeConstant)
{
    for (double rate : {44100.0, 96000.0})
    {
        Glide g;
        g.setTime(0.01, rate);
        g.jumpTo(0.0f);
        g.setTarget(1.0f);
        const int steps = static_cast<int>(std::lround(0.01 * rate));
        for (int i = 0; i < steps; ++i)
            g.step();
        // float accumulation over a few hundred steps
        EXPECT_NEAR(g.value(), 1.0 - std::exp(-1.0), 1e-4) << rate;
        EXPECT_LT(g.value(), 1.0f);
    }
}

TEST(Glide, ZeroOrNegativeTimeIsInstant)
{
    for (double seconds : {0.0, -1.0, std::nan("")})
    {
        Glide g;
        g.setTime(seconds, 48000.0);
        g.setTarget(0.25f);
        EXPECT_EQ(g.step(), 0.25f) << seconds;
    }
}

TEST(Glide, BlockStepMovesAsFarAsThePerSampleSteps)
{
    Glide perSample, perBlock;
    for (Glide* g : {&perSample, &perBlock})
    {
        g->setTime(0.005, 48000.0);
        g->jumpTo(-1.0f);
        g->setTarget(2.0f);
    }
    for (int block : {64, 1, 200, 0, 37})
    {
        for (int i = 0; i < block; ++i)
            perSample.step();
        perBlock.stepBlock(block);
        // one power in double against many float steps
        EXPECT_NEAR(perBlock.value(), perSample.value(), 2e-5) << block;
    }
}

TEST(Glide, ApplyGainMultipliesByTheValueAfterEachStep)
{
    Glide g;
    g.setCoefficient(0.5f);
    g.jumpTo(0.0f);
    g.setTarget(1.0f);
    std::vector<float> x(4, 2.0f);
    g.applyGain(x.data(), x.data(), 4);
    EXPECT_EQ(x, (std::vector<float>{1.0f, 1.5f, 1.75f, 1.875f}));
    g.setCoefficient(7.0f); // clamped: never overshoots
    g.setTarget(3.0f);
    EXPECT_EQ(g.step(), 3.0f);
}

// The step rules: each keeps its own rounding, so a case where they round
// apart tells them apart (float value 0.9, target 0.3, share 0.123).
TEST(GlideRules, FloatAndDoubleStepsKeepTheirOwnRounding)
{
    const float v = 0.9f, t = 0.3f, k = 0.123f;
    const float inFloat = v + k * (t - v);
    const float inDouble = static_cast<float>(static_cast<double>(v) + static_cast<double>(t - v) * static_cast<double>(k));
    ASSERT_NE(inFloat, inDouble); // the case tells the forms apart
    EXPECT_EQ(gliderule::InFloat::next(v, t, k), inFloat);
    EXPECT_EQ(gliderule::InDouble::next(v, t, k), inDouble);
    EXPECT_EQ(gliderule::InDouble::next(v, t, static_cast<double>(k)), inDouble);
    // The class steps by its rule.
    Glide glide;
    glide.jumpTo(v);
    glide.setCoefficient(k);
    glide.setTarget(t);
    EXPECT_EQ(glide.step(), inFloat);
}

TEST(GlideRules, ReachingStepMovesWhereTheDoubleStepRoundsAway)
{
    // 132300 samples apart by 8: a 0.05 % step (0.004) is below half a float
    // step there (1/64), so the plain double step stalls.
    const float delay = 132300.0f, goal = 132308.0f;
    EXPECT_EQ(gliderule::InDouble::next(delay, goal, 0.0005), delay);
    EXPECT_EQ(gliderule::ReachingInDouble::next(delay, goal, 0.0005), std::nextafter(delay, goal));
    EXPECT_EQ(gliderule::ReachingInDouble::next(goal, goal, 0.001), goal);
    // Where the step moves, both rules agree.
    EXPECT_EQ(gliderule::ReachingInDouble::next(0.0f, 1.0f, 0.5), gliderule::InDouble::next(0.0f, 1.0f, 0.5));
}

TEST(GlideRules, SnappingGlideLandsExactlyOnItsTarget)
{
    // A small share stalls a float glide short of 0.7; the snapping one lands.
    Glide plain;
    SnappingGlide snapping;
    plain.jumpTo(0.0f);
    plain.setCoefficient(0.001f);
    plain.setTarget(0.7f);
    snapping.jumpTo(0.0f);
    snapping.setCoefficient(0.001f);
    snapping.setTarget(0.7f);
    for (int i = 0; i < 200000; ++i)
    {
        plain.step();
        snapping.step();
    }
    EXPECT_NE(plain.value(), 0.7f);
    EXPECT_EQ(snapping.value(), 0.7f);
    // Within the snap distance after one step: lands at once.
    snapping.jumpTo(0.0f);
    snapping.setCoefficient(1.0f - 1e-6f);
    snapping.setTarget(1.0f);
    EXPECT_EQ(snapping.step(), 1.0f);
}

TEST(GlideRules, AllDoubleGlideKeepsDoublesAndLandsWithinATenThousandth)
{
    using DoubleGlide = BasicGlide<gliderule::AllDouble, gliderule::LandsWithinTenThousandth>;
    // The step in double; the same values through the float-result rule round apart.
    const double v = 0.9, t = 0.3, k = 0.123;
    const double inDouble = v + k * (t - v);
    ASSERT_NE(inDouble, static_cast<double>(gliderule::InDouble::next(0.9f, 0.3f, k)));
    EXPECT_EQ(gliderule::AllDouble::next(v, t, k), inDouble);

    // The share stays a double: 0.01, not 0.01f.
    DoubleGlide glide;
    glide.setCoefficient(0.01);
    glide.setTarget(1.0);
    EXPECT_EQ(glide.step(), 0.01);

    // A long delay in samples arrives exactly, and only once within 1e-4.
    glide.jumpTo(0.0);
    glide.setTarget(4410.0);
    int steps = 0;
    while (glide.value() != 4410.0 && steps < 100000)
    {
        const double before = glide.value();
        const double after = glide.step();
        ++steps;
        if (after != 4410.0)
        {
            ASSERT_GE(4410.0 - after, 1e-4) << steps;
        }
        ASSERT_GT(after, before);
    }
    EXPECT_EQ(glide.value(), 4410.0);
    EXPECT_LT(steps, 2000); // ln(4410 / 1e-4) / 0.01 is about 1760 steps

    // A step ending 2e-4 short stays there; one ending 5e-5 short lands.
    glide.jumpTo(0.0);
    glide.setTarget(1.0);
    glide.setCoefficient(1.0 - 2e-4);
    EXPECT_EQ(glide.step(), 1.0 - 2e-4);
    glide.jumpTo(0.0);
    glide.setTarget(1.0);
    glide.setCoefficient(1.0 - 5e-5);
    EXPECT_EQ(glide.step(), 1.0);
}
