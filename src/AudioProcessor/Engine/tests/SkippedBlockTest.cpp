// A block that comes while an edit holds the engine is skipped without a
// step: it goes on from the last sample played and fades that level to
// silence, and the next block played through the chain fades in from where
// the skip left off, allocating nothing, whatever the block's length.
#include "EngineTestSupport.h"

#include "Engine/IAudioProcessorManager.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vlm::mivo;
using enginetest::EditInProgress;
using enginetest::HostBlock;

namespace
{
constexpr float kRate = 44100.0f; // the engine's rate until told another
constexpr float kCyclesPerSample = 1000.0f / kRate;
// The samples over which a skip fades out and the chain's output fades in.
constexpr int kFade = 64;

struct SkipCase
{
    int block;   // samples a block
    int skipped; // blocks in a row during one edit
};

// The engine's output of a 1 kHz sine played in blocks, some of them during
// an edit: each block's samples in order.
class SinePlayer
{
public:
    explicit SinePlayer(int samples) : host(samples) { engine = enginetest::transparentEngine(warmUp); }

    void play(bool duringAnEdit)
    {
        host.fill([this](int, int i) { return enginetest::sine(at + i, kCyclesPerSample); });
        at += host.inputs[0].count;
        auto counted = [this] {
            alloc_counter::arm();
            engine->Process(&host.param);
            allocations += alloc_counter::disarm();
        };
        if (duringAnEdit)
        {
            EditInProgress edit;
            ASSERT_TRUE(edit.runsWithoutWaiting(counted)) << "the block waited";
        }
        else
        {
            counted();
        }
        const std::vector<float> out = host.out(0);
        played.insert(played.end(), out.begin(), out.end());
    }

    // The largest change from one sample to the next, over [from, to).
    float largestStep(size_t from, size_t to) const
    {
        float largest = 0.0f;
        for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
            largest = std::max(largest, std::fabs(played[i] - played[i - 1]));
        return largest;
    }

    HostBlock warmUp{enginetest::kBlock};
    HostBlock host;
    std::unique_ptr<IAudioProcessorManager> engine;
    std::vector<float> played;
    int at = 0;
    long allocations = 0;
};
} // namespace

// The fades add at most two 64ths of the sine's amplitude to a step (the
// faded level and the signal fading in), a fifth of the step of a 1 kHz sine
// at 44.1 kHz, which moves by up to 0.14 of its amplitude a sample: 1.3 times
// the sine's own largest step leaves room for that and nothing more. A block
// played again instead jumps back to another phase, up to twice the
// amplitude.
TEST(SkippedBlocks, LeaveNoStepLargerThanTheSignalsOwn)
{
    constexpr float kFactor = 1.3f;
    // Up to a block longer than the engine is prepared for (4096 samples).
    const SkipCase cases[] = {{64, 1}, {64, 3}, {512, 1}, {32, 2}, {16, 9}, {1024, 2}, {5000, 1}};
    for (const SkipCase& c : cases)
    {
        SinePlayer player(c.block);
        for (int b = 0; b < 8; ++b)
            player.play(false);
        const size_t skipStart = player.played.size();
        for (int b = 0; b < c.skipped; ++b)
            player.play(true);
        const size_t skipEnd = player.played.size();
        for (int b = 0; b < 8; ++b)
            player.play(false);
        EXPECT_EQ(player.allocations, 0) << c.block << " samples a block";

        const float own = player.largestStep(0, skipStart);
        ASSERT_GT(own, 0.0f);
        EXPECT_LE(player.largestStep(skipStart - 1, player.played.size()), kFactor * own)
            << c.block << " samples a block, " << c.skipped << " skipped";
        EXPECT_EQ(player.engine->blocksPlayedAgain(), c.skipped);
        // Once faded, the skip is silent until the chain plays again.
        for (size_t i = skipStart + kFade; i < skipEnd; ++i)
            ASSERT_EQ(player.played[i], 0.0f) << c.block << " samples a block, sample " << i - skipStart;
        // And the chain's own output, at its level, once faded in.
        auto loudest = [&](size_t from, size_t to) {
            float largest = 0.0f;
            for (size_t i = from; i < to; ++i)
                largest = std::max(largest, std::fabs(player.played[i]));
            return largest;
        };
        EXPECT_GT(loudest(skipEnd + kFade, player.played.size()), 0.9f * loudest(0, skipStart));
    }
}
