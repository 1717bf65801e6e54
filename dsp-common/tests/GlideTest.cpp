// The one-pole glide: its time constant, the instant case, and the per-block
// step matching the per-sample steps it stands for.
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
