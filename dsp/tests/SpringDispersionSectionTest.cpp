// The spring's dispersion sections: both forms, their unloaded gain of 3,
// the all-pass rows, how the block form carries (or drops) its history, what
// reset clears, and the one-pass chain against the sections run one after
// another.
#include "ORBA/Reverb/SpringReverb/SpringTankTables.h"
#include "ORBA/Reverb/SpringReverb/sprAllPassOrba.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace spring_dispersion_section_test
{
// A section near the tank's lowest pole pair (about 72 Hz at 44.1 kHz).
constexpr double kA1 = -1.983231, kA2 = 0.983404;

void loadAllPass(sprAllPassOrba& s)
{
    s.setCoeffs(kA2, kA1, 1.0, kA1, kA2);
}

std::vector<float> ramp(int n, float from)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = std::sin(0.37f * static_cast<float>(i) + from);
    return x;
}

std::vector<float> run(sprAllPassOrba& s, const std::vector<float>& x)
{
    std::vector<float> y(x.size());
    s.process(x.data(), y.data(), static_cast<int>(x.size()));
    return y;
}

// Fresh, or loaded and run, then reset and given the start coefficients again.
TEST(SpringDispersionSection, UnloadedTriplesItsInputInBothForms)
{
    for (const bool used : {false, true})
    {
        sprAllPassOrba perSample, block;
        if (used)
        {
            for (sprAllPassOrba* s : {&perSample, &block})
            {
                loadAllPass(*s);
                s->tick(0.7);
                run(*s, ramp(16, 0.5f));
                s->reset();
                s->loadStartCoeffs();
            }
        }
        for (double x : {1.0, -0.5, 0.25})
            EXPECT_DOUBLE_EQ(perSample.tick(x), 3.0 * x) << "used " << used;
        const std::vector<float> in = ramp(16, 0.0f);
        const std::vector<float> out = run(block, in);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_FLOAT_EQ(out[i], 3.0f * in[i]) << "used " << used << ", sample " << i;
    }
}

// Both forms' state goes, so a used section then runs as a fresh one, to the
// bit: the block form at the length it ran before, where it would otherwise
// carry its history on.
TEST(SpringDispersionSection, ResetRunsBothFormsAsAFreshSection)
{
    sprAllPassOrba used, fresh;
    loadAllPass(used);
    loadAllPass(fresh);
    for (int i = 0; i < 20; ++i)
        used.tick(std::sin(0.3 * i));
    run(used, ramp(32, 0.0f));
    used.reset();
    EXPECT_TRUE(used.stateIsFinite());
    for (int i = 0; i < 20; ++i)
    {
        const double x = std::cos(0.2 * i);
        EXPECT_EQ(used.tick(x), fresh.tick(x)) << i;
    }
    const std::vector<float> next = ramp(32, 2.0f);
    EXPECT_EQ(run(used, next), run(fresh, next));
}

TEST(SpringDispersionSection, AllPassRowKeepsTheEnergyOfAnImpulse)
{
    sprAllPassOrba s;
    loadAllPass(s);
    EXPECT_DOUBLE_EQ(s.tick(1.0), kA2);
    double energy = kA2 * kA2;
    for (int i = 0; i < 200000; ++i)
    {
        const double y = s.tick(0.0);
        energy += y * y;
    }
    // Poles at radius 0.9917: after 200000 samples the tail is below 1e-300.
    EXPECT_NEAR(energy, 1.0, 1e-9);
}

TEST(SpringDispersionSection, TickAndComputeSampleAdvanceOneState)
{
    sprAllPassOrba a, b;
    loadAllPass(a);
    loadAllPass(b);
    for (int i = 0; i < 50; ++i)
    {
        const double x = std::sin(0.1 * i);
        EXPECT_DOUBLE_EQ(i % 2 == 0 ? a.tick(x) : a.computeSample(x), b.computeSample(x)) << i;
    }
    EXPECT_DOUBLE_EQ(a.lastOutput(), b.lastOutput());
}

TEST(SpringDispersionSection, TwoEqualBlocksEqualOneDoubleBlockThroughAFreshSection)
{
    constexpr int kHalf = 64;
    const std::vector<float> whole = ramp(2 * kHalf, 0.3f);
    const std::vector<float> first(whole.begin(), whole.begin() + kHalf), second(whole.begin() + kHalf, whole.end());
    sprAllPassOrba split, fresh;
    loadAllPass(split);
    loadAllPass(fresh);
    std::vector<float> joined = run(split, first);
    const std::vector<float> rest = run(split, second);
    joined.insert(joined.end(), rest.begin(), rest.end());
    const std::vector<float> reference = run(fresh, whole);
    // The same float recursion in the same order: equal to rounding.
    for (size_t i = 0; i < whole.size(); ++i)
        EXPECT_NEAR(joined[i], reference[i], 1e-6f * (1.0f + std::fabs(reference[i]))) << i;
}

TEST(SpringDispersionSection, ChangedBlockLengthRestartsFromZeroHistory)
{
    sprAllPassOrba used, fresh;
    loadAllPass(used);
    loadAllPass(fresh);
    run(used, ramp(64, 0.0f));
    const std::vector<float> shorter = ramp(32, 1.0f);
    EXPECT_EQ(run(used, shorter), run(fresh, shorter));
}

TEST(SpringDispersionSection, CoefficientsLeaveTheBlockHistory)
{
    sprAllPassOrba reloaded, kept;
    loadAllPass(reloaded);
    loadAllPass(kept);
    run(reloaded, ramp(32, 0.0f));
    run(kept, ramp(32, 0.0f));
    reloaded.loadStartCoeffs(); // both coefficient loads between blocks
    loadAllPass(reloaded);
    const std::vector<float> next = ramp(32, 2.0f);
    const std::vector<float> a = run(reloaded, next), b = run(kept, next);
    EXPECT_EQ(a, b);
    // The carried history is really in use: a fresh section differs.
    sprAllPassOrba fresh;
    loadAllPass(fresh);
    EXPECT_NE(run(fresh, next), b);
}
TEST(SpringDispersionSection, ReturningBlockLengthsAllocateNothing)
{
    sprAllPassOrba s;
    loadAllPass(s);
    std::vector<float> x = ramp(64, 0.0f);
    s.process(x.data(), x.data(), 64);
    s.process(x.data(), x.data(), 32);
    alloc_counter::arm();
    for (int round = 0; round < 4; ++round)
    {
        s.process(x.data(), x.data(), 64);
        s.process(x.data(), x.data(), 17);
        s.process(x.data(), x.data(), 32);
    }
    EXPECT_EQ(alloc_counter::disarm(), 0);
}

// The chain in one pass equals process on each section in turn, to the bit,
// block after block: carried history, lengths that change (restarting every
// section), blocks shorter than the chain, and chains longer than one pass
// takes (the tank's 30 rows, then more, with the rows of an unloaded section).
TEST(SpringDispersionSection, ChainInOnePassEqualsTheSectionsInTurn)
{
    const int counts[] = {30, 1, 7, 45};
    const int lengths[] = {128, 128, 3, 3, 128, 31, 1, 1, 29, 30, 64, 64};
    for (int count : counts)
    {
        std::vector<sprAllPassOrba> inTurn(static_cast<size_t>(count)), chained(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            for (auto* s : {&inTurn[static_cast<size_t>(k)], &chained[static_cast<size_t>(k)]})
            {
                if (k < springtank::kSections)
                {
                    const double a1 = springtank::kSectionPoles[k][0], a2 = springtank::kSectionPoles[k][1];
                    s->setCoeffs(a2, a1, 1.0, a1, a2);
                }
                else if (k % 2 == 0)
                    s->setCoeffs(0.2, -0.3, 0.1, 0.05, -0.1);
            }
        float phase = 0.0f;
        for (int n : lengths)
        {
            std::vector<float> expected = ramp(n, phase), actual = expected;
            phase += 1.7f;
            for (auto& s : inTurn)
                s.process(expected.data(), expected.data(), n);
            sprAllPassOrba::processChain(chained.data(), count, actual.data(), n);
            ASSERT_EQ(std::memcmp(expected.data(), actual.data(), sizeof(float) * static_cast<size_t>(n)), 0)
                << count << " sections, block of " << n;
        }
    }
}
} // namespace spring_dispersion_section_test
