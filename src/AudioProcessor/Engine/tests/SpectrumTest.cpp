// The analyser's spectrum of a block's output (realtime data 65536).
#include "EngineTestSupport.h"

#include "Engine/BlockSpectrum.h"
#include "Engine/IBlock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vlm::mivo;
using enginetest::HostBlock;
using enginetest::node;

namespace
{
// A unit sine centred on bin k of an n-point frame.
std::vector<float> binSine(int n, int k)
{
    // A sine of k whole cycles in n samples has no jump where the frame wraps round, so its energy
    // stays in bin k before windowing; 64 cycles in 512 samples repeat every 8 samples.
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] =
            std::sin(6.2831853f * static_cast<float>(k) * static_cast<float>(i) / static_cast<float>(n));
    return v;
}
} // namespace

TEST(BlockSpectrum, BinCountIsHalfTheLargestPowerOfTwo)
{
    struct Case
    {
        // A length that is no power of two is rounded down first: 600 gives 512, then 256 bins.
        // Lengths 0 and 1 must give no bins at all.
        int length, bins;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {512, 256}, {600, 256}, {1023, 256}, {1024, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(BlockSpectrum::binCount(c.length), c.bins) << c.length;
}

TEST(BlockSpectrum, HannWindowedSineReadsItsPowerAtItsBin)
{
    BlockSpectrum spectrum;
    AutoBuffer out;
    const auto frame = binSine(512, 64);
    spectrum.compute(frame.data(), 512, out);
    // Stops the test here on a wrong count, since the reads below index up to bin 100.
    ASSERT_EQ(out.count, 256);
    // Hann-windowed unit sine: |X[k0]| = N/4, so (|X|/N)^2 is 1/16: -12.04 dB;
    // the neighbouring bins hold half that amplitude, -18.06 dB.
    EXPECT_NEAR(out.data[64], -12.041f, 0.01f);
    EXPECT_NEAR(out.data[63], -18.062f, 0.01f);
    EXPECT_NEAR(out.data[65], -18.062f, 0.01f);
    // With whole cycles in the frame, the Hann window spreads the tone to the two adjacent bins
    // only, so bin 100 holds just rounding noise.
    EXPECT_LT(out.data[100], -100.0f);
}

TEST(BlockSpectrum, NonPowerOfTwoLengthsUseTheirPowerOfTwoHead)
{
    BlockSpectrum spectrum;
    AutoBuffer out;
    // 32 cycles in 512 samples are 1/16 cycle per sample, which a 600-point transform would place
    // at 37.5, between bins.
    auto frame = binSine(512, 32);
    frame.resize(600, 5.0f); // the tail past 512 samples is not transformed
    spectrum.compute(frame.data(), 600, out);
    ASSERT_EQ(out.count, 256);
    EXPECT_NEAR(out.data[32], -12.041f, 0.01f);
}

TEST(BlockSpectrum, FirstCaptureComesOnTheEleventhBlock)
{
    auto block = IBlock::createWithId("Dummy", nullptr);
    HostBlock host(512);
    const auto tone = binSine(512, 64);
    for (int b = 1; b <= 10; ++b)
    {
        // Each block holds 64 whole cycles, so repeated blocks join without a break and the
        // reading doesn't depend on which one is captured.
        host.fill([&](int, int i) { return tone[static_cast<size_t>(i)]; });
        node(*block).Process(&host.param);
        ASSERT_EQ(block->realtimeDataSize(IBlock::kSpectrumDataId), 0) << "block " << b;
    }
    AutoBuffer empty;
    EXPECT_FALSE(block->getRealtimeData(IBlock::kSpectrumDataId, &empty, 0)); // the effect has no such data
    host.fill([&](int, int i) { return tone[static_cast<size_t>(i)]; });
    node(*block).Process(&host.param);
    EXPECT_EQ(block->realtimeDataSize(IBlock::kSpectrumDataId), 256);

    AutoBuffer spectrum;
    // The same request that failed after ten blocks now succeeds.
    ASSERT_TRUE(block->getRealtimeData(IBlock::kSpectrumDataId, &spectrum, 0));
    ASSERT_EQ(spectrum.count, 256);
    // Equal to the level computed directly from the tone, so the block passes it at unit gain.
    EXPECT_NEAR(spectrum.data[64], -12.041f, 0.01f);
}

TEST(BlockSpectrum, BlocksOfOddLengthStayInsideTheTransform)
{
    auto block = IBlock::createWithId("Dummy", nullptr);
    HostBlock host(600);
    // Eleven blocks are just enough for the first capture.
    for (int b = 0; b < 11; ++b)
    {
        host.fill([](int, int i) { return enginetest::sine(i, 0.05f); });
        node(*block).Process(&host.param);
    }
    // Blocks of 600 samples give the bins of their 512-sample head.
    EXPECT_EQ(block->realtimeDataSize(IBlock::kSpectrumDataId), 256);
    AutoBuffer spectrum;
    ASSERT_TRUE(block->getRealtimeData(IBlock::kSpectrumDataId, &spectrum, 0));
    EXPECT_EQ(spectrum.count, 256);
}
