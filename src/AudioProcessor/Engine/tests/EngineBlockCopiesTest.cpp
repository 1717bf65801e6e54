// The engine's own copies of a block (the dry input of a bypass fade, and a
// block's capture for its spectrum) are sized before the audio starts: no
// block, however long, makes the audio thread allocate for them.
#include "EngineTestSupport.h"

#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace vlm::mivo;
using enginetest::EditInProgress;
using enginetest::HostBlock;

namespace
{
constexpr int kShort = 256;
constexpr int kLongest = 1024; // what the device announced
constexpr int kOverLong = 1500;

class EngineBlockCopies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostBlock first(kShort);
        engine = enginetest::transparentEngine(first);
        engine->prepareForBlocks(kLongest);
        play(first); // the engine runs on short blocks before a longer one comes
    }

    // Allocations made by one block on this thread.
    long allocationsOf(HostBlock& block)
    {
        block.fill(enginetest::stereoTone);
        alloc_counter::arm();
        engine->Process(&block.param);
        return alloc_counter::disarm();
    }

    void play(HostBlock& block)
    {
        block.fill(enginetest::stereoTone);
        engine->Process(&block.param);
    }

    std::unique_ptr<IAudioProcessorManager> engine;
};
} // namespace

// The graph's groups, its blocks and their effects make their room when the
// engine is prepared: the first block of a new length allocates nothing, up
// to the announced length as beyond it (run in pieces of that length).
TEST_F(EngineBlockCopies, TheFirstBlockOfANewLengthAllocatesNothing)
{
    for (int length : {kLongest, 100, kOverLong, kShort, kLongest, 1, kOverLong})
    {
        HostBlock block(length);
        EXPECT_EQ(allocationsOf(block), 0) << length << " samples";
    }
}

TEST_F(EngineBlockCopies, ABlockLongerThanAnnouncedGoesThroughTheChainWhole)
{
    HostBlock overLong(2 * kLongest + 300); // two whole pieces and a part
    overLong.fill(enginetest::stereoTone);
    for (AutoBuffer& out : overLong.outputs)
        std::fill_n(out.data, out.count, 0.0f); // a piece left out would stay silent
    engine->Process(&overLong.param);
    // The transparent chain's output is its input at -12 dB (within the rounding of that gain).
    for (int c = 0; c < HostBlock::kChannels; ++c)
        for (int i = 0; i < overLong.outputs[c].count; ++i)
            ASSERT_NEAR(overLong.outputs[c].data[i], enginetest::stereoTone(c, i) * 0.25118864f, 1e-6f)
                << c << " " << i;
}

// The engine's noise gate and a gate block in the signal path (its two
// channel instances, its biquad split) size their work buffers when prepared,
// the block that comes after the preparation included.
TEST_F(EngineBlockCopies, GatesInTheChainAllocateNothingForANewLength)
{
    engine->noiseGate()->activate();
    const std::unique_ptr<IBlock> gate = IBlock::createWithId("NoisegateBrann", nullptr);
    gate->activate();
    engine->sigPath()->addBlock(gate.get(), 0);
    HostBlock shorter(kShort);
    for (int b = 0; b < 4; ++b)
        play(shorter); // past the gates' power-on fades
    for (int length : {kLongest, 100, kOverLong, kShort, kLongest, 1})
    {
        HostBlock block(length);
        EXPECT_EQ(allocationsOf(block), 0) << length << " samples";
    }
}

TEST_F(EngineBlockCopies, SpectrumCapturesAllocateNothing)
{
    // The gate keeps one block in a few for its spectrum; the last one kept
    // was short. The first longer block lets the graph size its buffers.
    HostBlock longer(kLongest);
    play(longer);
    for (int b = 0; b < 24; ++b)
        ASSERT_EQ(allocationsOf(longer), 0) << "block " << b;
}

TEST_F(EngineBlockCopies, BypassFadesAllocateNothing)
{
    for (int length : {kShort, kLongest})
    {
        HostBlock block(length);
        play(block); // the graph at this length
        engine->bypassOutput(true);
        EXPECT_EQ(allocationsOf(block), 0) << "to the dry input, " << length << " samples";
        engine->bypassOutput(false);
        EXPECT_EQ(allocationsOf(block), 0) << "back, " << length << " samples";
    }
}

TEST_F(EngineBlockCopies, ABypassOnABlockLongerThanAnnouncedSwitchesWithoutTheFade)
{
    HostBlock overLong(kOverLong);
    play(overLong);
    engine->bypassOutput(true);
    EXPECT_EQ(allocationsOf(overLong), 0);
    for (int c = 0; c < HostBlock::kChannels; ++c)
        for (int i = 0; i < kOverLong; ++i)
            ASSERT_EQ(overLong.outputs[c].data[i], overLong.inputs[c].data[i])
                << "the host's input, untouched " << c << " " << i;

    // Back again: processed from the first sample (the engine attenuates by 12 dB).
    engine->bypassOutput(false);
    EXPECT_EQ(allocationsOf(overLong), 0);
    EXPECT_NE(overLong.outputs[0].data[5], overLong.inputs[0].data[5]);
    EXPECT_NEAR(overLong.outputs[0].data[5], overLong.inputs[0].data[5] * 0.25118864f, 1e-6f);
}
