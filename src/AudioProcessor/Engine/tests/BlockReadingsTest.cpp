// A page reading a block's meter takes no engine lock: it neither waits for an
// edit that holds the engine nor makes the audio callback play a block again.
#include "EngineTestSupport.h"

#include "Core/FxCommon.h"
#include "Engine/IBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace vlm::mivo;
using enginetest::EditInProgress;
using enginetest::HostBlock;
using enginetest::node;

namespace block_readings_test
{
// Runs a small metering effect inside an engine block, drives it through the block's node and
// reads its meter back through IBlock, from the test's own thread or from a second one. The
// reading must be that of the last block the effect processed, even while an edit holds the
// engine. The fixture makes a new block for each test, and a false return from play() means that
// the block was not processed by that call.
constexpr int kMeterId = 2;

// Passes its input and reads the peak of its last block as its meter.
class PeakMeterFx : public FxCommon
{
public:
    int getNumParameters() override { return 0; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        // The peak starts again at zero for each block, so a quieter block lowers the meter: 0.5
        // followed by 0.25 reads 0.25.
        peak = 0.0f;
        for (int c = 0; c < p.iChannels; ++c)
            for (int i = 0; i < p.iSamples; ++i)
            {
                p.ppOutputs[c][i] = p.ppInputs[c][i];
                peak = std::max(peak, std::fabs(p.ppInputs[c][i]));
            }
    }
    int realtimeDataSize(int id) override { return id == kMeterId ? static_cast<int>(sizeof(float)) : 0; }
    bool getRealtimeData(int id, void* buffer, int size) override
    {
        // A read writes exactly one float or nothing at all.
        if (id != kMeterId || buffer == nullptr || size != static_cast<int>(sizeof(float)))
            return false;
        *static_cast<float*>(buffer) = peak;
        return true;
    }

private:
    float peak = 0.0f;
};

class BlockReadings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The id has to be registered before createWithId looks it up.
        registration = enginetest::registerTestEffect<PeakMeterFx>("test.peakMeter");
        ASSERT_NE(registration, nullptr);
        block = IBlock::createWithId("test.peakMeter", nullptr);
        block->activate();
    }
    void TearDown() override { block.reset(); }

    bool play(float level)
    {
        host.fill([level](int, int) { return level; });
        return node(*block).Process(&host.param);
    }
    float meter()
    {
        // A peak of absolute values is never negative, so -1 would show a read that wrote nothing.
        float value = -1.0f;
        EXPECT_EQ(block->realtimeDataSize(kMeterId), static_cast<int>(sizeof(float)));
        EXPECT_TRUE(block->getRealtimeData(kMeterId, &value, sizeof(value)));
        return value;
    }

    std::unique_ptr<DSPLib::ScopedFxRegistration> registration;
    std::unique_ptr<IBlock> block;
    HostBlock host{64};
};

TEST_F(BlockReadings, AMeterReadDuringAnEditReturnsTheLastBlocksReadingWithoutWaiting)
{
    EXPECT_EQ(meter(), 0.0f); // taken when the block was made
    ASSERT_TRUE(play(0.5f));
    EXPECT_EQ(meter(), 0.5f);
    ASSERT_TRUE(play(0.25f));

    float value = -1.0f;
    {
        EditInProgress edit;
        EXPECT_TRUE(edit.runsWithoutWaiting([&] { value = meter(); })) << "the read waited for the edit";
        // This block is refused, so its 0.75 must not reach the meter.
        EXPECT_FALSE(play(0.75f)); // the callback did not wait either: it plays its block again
    }
    EXPECT_EQ(value, 0.25f);
}

TEST_F(BlockReadings, ReadsBesideTheCallbackNeverMakeItPlayABlockAgain)
{
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread page([&] {
        while (!stop.load())
        {
            float value = 0.0f;
            (void)block->getRealtimeData(kMeterId, &value, sizeof(value));
            (void)block->realtimeDataSize(IBlock::kSpectrumDataId);
            reads.fetch_add(1);
        }
    });
    // Waits for the first read, so that the 2000 blocks really run beside the reader.
    while (reads.load() == 0)
        std::this_thread::yield();
    int playedAgain = 0;
    for (int b = 0; b < 2000; ++b)
        playedAgain += play(0.5f) ? 0 : 1;
    stop = true;
    page.join();
    EXPECT_EQ(playedAgain, 0);
    EXPECT_EQ(meter(), 0.5f);
}
} // namespace block_readings_test
