// What the effect base guards for every effect: held parameter values,
// recovery from non-finite output, and the pieces its chain is run in.
#include "Core/FxBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An integrator (recursive state that one bad sample poisons for good) with a
// normalised gain, a physical-unit parameter and a held dB range.
class IntegratorFx : public FxBase
{
public:
    enum Parameter
    {
        Gain,
        Hertz,
        Decibels,
        Count
    };

    // heldOutput: the output held to +-1 the way a guarded curve holds its
    // input, so that a NaN or infinite state shows only as a constant 1 or -1.
    explicit IntegratorFx(bool heldOutput = false) : FxBase(kTable, Count), holdsOutput(heldOutput) { start(); }

    void reset() override { sum = 0.0f; }

    float applied[Count] = {};
    int longestPiece = 0;
    int runs = 0;

protected:
    void applyParameter(int index, float x) override { applied[index] = x; }
    void processChannel(float* in, float* out, int n) override
    {
        ++runs;
        longestPiece = std::max(longestPiece, n);
        for (int i = 0; i < n; ++i)
        {
            sum = 0.5f * sum + in[i];
            out[i] = sum * applied[Gain];
            if (holdsOutput)
                out[i] = !(out[i] < 1.0f) ? 1.0f : std::max(out[i], -1.0f);
        }
    }

private:
    bool holdsOutput;
    float sum = 0.0f;
    static constexpr ParameterRow kTable[Count] = {
        {nullptr, 1.0f, law::tenths()},
        {nullptr, 100.0f, law::physical()},
        {nullptr, 0.5f, law::within(law::plusMinus15Db(), 0.25f, 0.75f)},
    };
};

struct Channel
{
    std::vector<float> in, out;
    float* ins[1];
    float* outs[1];

    explicit Channel(int n, float value) : in(static_cast<size_t>(n), value), out(static_cast<size_t>(n), 1.0f)
    {
        ins[0] = in.data();
        outs[0] = out.data();
    }
};

// Past the fades of the first switch-on.
void switchOn(IntegratorFx& fx)
{
    fx.powerOn(true);
    Channel c(64, 0.0f);
    for (int b = 0; b < 16; ++b)
        fx.process(c.ins, c.outs, 64);
}
} // namespace

TEST(FxBaseGuards, HooksSeeValuesHeldByTheLawWhileTheStoredValueStaysAsGiven)
{
    IntegratorFx fx;
    struct Case
    {
        int index;
        float given, applied;
    };
    const Case cases[] = {
        {IntegratorFx::Gain, kNaN, 0.0f},          {IntegratorFx::Gain, kInf, 1.0f},
        {IntegratorFx::Gain, -kInf, 0.0f},         {IntegratorFx::Gain, 1e9f, 1.0f},
        {IntegratorFx::Gain, 100.0f, 1.0f},        {IntegratorFx::Gain, 0.3f, 0.3f},
        {IntegratorFx::Decibels, kNaN, 0.25f},     {IntegratorFx::Decibels, -1e9f, 0.25f},
        {IntegratorFx::Decibels, 100.0f, 0.75f},   {IntegratorFx::Decibels, 0.6f, 0.6f},
        {IntegratorFx::Hertz, 12000.0f, 12000.0f}, // a physical value is the effect's to hold
    };
    for (const Case& c : cases)
    {
        fx.setParameter(c.index, c.given);
        EXPECT_EQ(fx.applied[c.index], c.applied) << c.index << " " << c.given;
        const float stored = fx.getParameter(c.index);
        EXPECT_TRUE(std::isnan(c.given) ? std::isnan(stored) : stored == c.given) << c.index << " " << c.given;
    }
}

TEST(FxBaseGuards, NonFiniteOutputSilencesTheBlockAndClearsTheState)
{
    for (float bad : {kNaN, kInf, -kInf})
    {
        IntegratorFx fx;
        IntegratorFx fresh;
        switchOn(fx);
        switchOn(fresh);
        Channel poisoned(64, 0.25f);
        poisoned.in[10] = bad;
        fx.process(poisoned.ins, poisoned.outs, 64);
        EXPECT_EQ(fx.recoveredBlocks(), 1);
        for (float y : poisoned.out)
            ASSERT_EQ(y, 0.0f) << bad;
        // The next finite block plays as from a cleared state.
        Channel next(64, 0.25f), reference(64, 0.25f);
        fx.process(next.ins, next.outs, 64);
        fresh.process(reference.ins, reference.outs, 64);
        EXPECT_EQ(next.out, reference.out) << bad;
        EXPECT_EQ(fx.recoveredBlocks(), 1);
    }
}

// A stage that hides a broken state from the output (finite, but stuck at a
// limit) would never be recovered by the output's check alone.
TEST(FxBaseGuards, NonFiniteInputSilencesTheBlockAndClearsAStateTheOutputHides)
{
    for (float bad : {kNaN, kInf, -kInf})
    {
        IntegratorFx fx(true);
        IntegratorFx fresh(true);
        switchOn(fx);
        switchOn(fresh);
        Channel poisoned(64, 0.25f);
        poisoned.in[10] = bad;
        fx.process(poisoned.ins, poisoned.outs, 64);
        EXPECT_EQ(fx.recoveredBlocks(), 1) << bad;
        for (float y : poisoned.out)
            ASSERT_EQ(y, 0.0f) << bad;
        Channel next(64, 0.25f), reference(64, 0.25f);
        fx.process(next.ins, next.outs, 64);
        fresh.process(reference.ins, reference.outs, 64);
        EXPECT_EQ(next.out, reference.out) << bad;
        EXPECT_EQ(fx.recoveredBlocks(), 1) << bad;
    }
}

TEST(FxBaseGuards, LongBlocksRunInPiecesAndASwitchedOffChainNeverRuns)
{
    IntegratorFx fx;
    Channel c(3000, 0.25f);
    for (int n : {64, 700, 3000})
        fx.process(c.ins, c.outs, n);
    EXPECT_EQ(fx.runs, 0); // switched off: the input passes, nothing else runs
    EXPECT_EQ(c.out, c.in);
    switchOn(fx);
    fx.process(c.ins, c.outs, 3000);
    EXPECT_EQ(fx.longestPiece, kMaxChunkSamples);
    // A piece carries its state to the next: the sum settles at 0.5 as in one long run.
    EXPECT_NEAR(c.out[2999], 0.5f, 1e-6f);
}

namespace
{
// Records the order in which its knobs are applied.
class OrderedFx : public FxBase
{
public:
    OrderedFx() : FxBase(kTable, 3)
    {
        setApplicationOrder(kOrder);
        start();
    }
    std::vector<int> applied;

protected:
    void applyParameter(int index, float) override { applied.push_back(index); }

private:
    static constexpr int kOrder[3] = {2, 0, 1};
    static constexpr ParameterRow kTable[3] = {
        {nullptr, 0.1f, law::tenths()},
        {nullptr, 0.2f, law::tenths()},
        {nullptr, 0.3f, law::tenths()},
    };
};
} // namespace

TEST(FxBaseGuards, AnOwnApplicationOrderHoldsAtStartAndOnRateChanges)
{
    OrderedFx fx;
    // Zeros through the rate set-up, then the initial values: both in the order given.
    EXPECT_EQ(fx.applied, (std::vector<int>{2, 0, 1, 2, 0, 1}));
    fx.applied.clear();
    fx.onSampleRateChanged();
    EXPECT_EQ(fx.applied, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(fx.getParameter(2), 0.3f);
}
