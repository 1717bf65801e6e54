// The partitioned convolver must sound like the direct form (ProcessFIR) with
// no latency, whatever the block lengths and when the response changes while
// playing, and must not allocate while it filters.
#include "DspTestSupport.h"
#include "Fir/ProcessFIR.h"
#include "Fir/ZeroLatencyConvolver.h"
#include "TestSupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Unit-energy responses on full-scale noise: outputs of about 0.6 RMS. The
// two forms add the same products in another order (and the partitions pass
// through FFTs of 128 points), so they may differ by float rounding, some
// 1e-7 per product; the direct form's own sum of 2048 products strays by up
// to about 6e-6 on these signals. 1e-5 of full scale holds that and still
// catches any misplaced sample or partition (errors of 1e-2 and more).
constexpr float kBound = 1e-5f;

using dsptest::fullScaleNoise;
using dsptest::randomBlockLengths;

// A decaying noise response scaled to unit energy, like a cabinet's.
std::vector<float> unitEnergyResponse(int taps, unsigned seed)
{
    std::vector<float> h = fullScaleNoise(taps, seed);
    for (int i = 0; i < taps; ++i)
        h[static_cast<size_t>(i)] *= std::exp(-3.0f * static_cast<float>(i) / static_cast<float>(taps));
    const double energy = std::inner_product(h.begin(), h.end(), h.begin(), 0.0);
    for (auto& x : h)
        x = static_cast<float>(x / std::sqrt(energy));
    return h;
}

// Runs both forms over the same blocks (the convolver in place) and returns
// the largest difference. `switchAt` block (if any) changes both to `next`.
float largestDifference(const std::vector<float>& h, const std::vector<int>& blocks, unsigned seed,
                        const std::vector<float>* next = nullptr, size_t switchAt = 0,
                        int partition = ZeroLatencyConvolver::kDefaultPartition)
{
    const int taps = static_cast<int>(h.size());
    ZeroLatencyConvolver convolver(taps, partition);
    PartitionedResponse first, second;
    convolver.prepare(h.data(), taps, first);
    if (next != nullptr)
        convolver.prepare(next->data(), taps, second);
    ProcessFIR direct;
    direct.SetFIRLength(taps);
    direct.SetFIRCoef(h.data());

    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x, expected;
    float worst = 0.0f;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const int n = blocks[b];
        x.resize(static_cast<size_t>(n));
        expected.resize(static_cast<size_t>(n));
        for (auto& v : x)
            v = d(rng);
        if (next != nullptr && b == switchAt)
            direct.SetFIRCoef(next->data());
        direct.Process(x.data(), expected.data(), n);
        const PartitionedResponse& playing = next != nullptr && b >= switchAt ? second : first;
        convolver.process(playing, x.data(), x.data(), n);
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::fabs(x[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]));
    }
    return worst;
}
// A response played from block `from` on, prepared with its first `length`
// taps (the rest of `taps` are zeros, for the direct form).
struct Stage
{
    std::vector<float> taps;
    int length;
    size_t from;
};

// Runs both forms over the same blocks, switching responses as the stages
// say, and returns the largest difference.
float largestDifferenceOver(const std::vector<Stage>& stages, int capacity, const std::vector<int>& blocks,
                            unsigned seed)
{
    ZeroLatencyConvolver convolver(capacity);
    std::vector<PartitionedResponse> prepared(stages.size());
    for (size_t s = 0; s < stages.size(); ++s)
        convolver.prepare(stages[s].taps.data(), stages[s].length, prepared[s]);
    ProcessFIR direct;
    direct.SetFIRLength(capacity);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x, expected;
    float worst = 0.0f;
    size_t playing = 0;
    direct.SetFIRCoef(stages[0].taps.data());
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        if (playing + 1 < stages.size() && stages[playing + 1].from == b)
            direct.SetFIRCoef(stages[++playing].taps.data());
        const int n = blocks[b];
        x.resize(static_cast<size_t>(n));
        expected.resize(static_cast<size_t>(n));
        for (auto& v : x)
            v = d(rng);
        direct.Process(x.data(), expected.data(), n);
        convolver.process(prepared[playing], x.data(), x.data(), n);
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::fabs(x[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]));
    }
    return worst;
}

// The first `length` taps of a unit-energy response, zeros up to `size`.
std::vector<float> paddedResponse(int length, int size, unsigned seed)
{
    std::vector<float> h = unitEnergyResponse(length, seed);
    h.resize(static_cast<size_t>(size), 0.0f);
    return h;
}
} // namespace

TEST(ZeroLatencyConvolver, EqualsTheDirectFormForEveryBlockLength)
{
    // Every length from 1 to 4096 once, in a seeded random order, through a
    // response with a head and two partitions (the second one partial).
    std::vector<int> blocks(4096);
    std::iota(blocks.begin(), blocks.end(), 1);
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(17));
    EXPECT_LT(largestDifference(unitEnergyResponse(150, 1), blocks, 2), kBound);
}

TEST(ZeroLatencyConvolver, EqualsTheDirectFormForCabinetAndLoaderLengths)
{
    // Around the partition edges, the cabinet lengths (942 at 44.1 kHz, 2057
    // at 96 kHz) and the longest loader response.
    for (int taps : {1, 2, 63, 64, 65, 127, 128, 129, 942, 1028, 2048, 2057})
    {
        const auto blocks = randomBlockLengths(12, static_cast<unsigned>(taps));
        EXPECT_LT(largestDifference(unitEnergyResponse(taps, 3), blocks, 4), kBound) << taps << " taps";
    }
}

TEST(ZeroLatencyConvolver, EqualsTheDirectFormForEveryPartitionSize)
{
    // The transforms turn bin pairs one by one below 16 points and eight at
    // a time from there; each size with a partial last partition, and a
    // change of response while playing.
    for (int partition : {1, 2, 8, 16, 32, 128, 256})
    {
        const int taps = 5 * partition + partition / 2 + 1;
        const auto a = unitEnergyResponse(taps, 20), b = unitEnergyResponse(taps, 21);
        const auto blocks = randomBlockLengths(6, static_cast<unsigned>(partition));
        EXPECT_LT(largestDifference(a, blocks, 22, &b, 3, partition), kBound) << "partition " << partition;
    }
}

TEST(ZeroLatencyConvolver, LongResponsesTakeLongPartitionsAndStillEqualTheDirectForm)
{
    // Around every edge of the two partition sizes (B = 64, long ones of
    // 256 from tap 256 on for responses of more than 1280 taps) in a
    // convolver of 4096 taps, up to its longest response.
    constexpr int kCapacity = 4096;
    for (int taps : {1, 64, 65, 255, 256, 257, 1279, 1280, 1281, 1535, 1536, 1537, 2057, 4095, 4096})
    {
        const auto h = paddedResponse(taps, kCapacity, 23);
        const auto blocks = randomBlockLengths(10, static_cast<unsigned>(taps) + 1);
        EXPECT_LT(largestDifferenceOver({{h, taps, 0}}, kCapacity, blocks, 24), kBound) << taps << " taps";

        ZeroLatencyConvolver convolver(kCapacity);
        PartitionedResponse cut;
        convolver.prepare(h.data(), taps, cut);
        const bool isLong = taps > 1280;
        EXPECT_EQ(cut.longTail.count, isLong ? (taps - 1) / 256 : 0) << taps << " taps";
        EXPECT_EQ(cut.tail.count, isLong ? 3 : (taps - 1) / 64) << taps << " taps";
    }
}

TEST(ZeroLatencyConvolver, SwitchesBetweenShortAndLongResponsesWhilePlaying)
{
    // The long partitions' inputs are not kept up while a short response
    // plays; a long one coming in must find them all the same, wherever in
    // a block of 64 or 256 the switch falls (block lengths 1..4096, and runs
    // of short blocks that move the switch inside the blocks).
    constexpr int kCapacity = 3000;
    const auto shortOne = paddedResponse(1000, kCapacity, 25), longOne = paddedResponse(3000, kCapacity, 26),
               otherLong = paddedResponse(2000, kCapacity, 27);
    for (unsigned seed : {28u, 29u, 30u})
    {
        auto blocks = randomBlockLengths(12, seed);
        blocks.insert(blocks.begin() + 4, {37, 100, 3, 77});
        const std::vector<Stage> stages = {
            {shortOne, 1000, 0}, {longOne, 3000, 3}, {otherLong, 2000, 6}, {shortOne, 1000, 9}, {longOne, 3000, 11}};
        EXPECT_LT(largestDifferenceOver(stages, kCapacity, blocks, seed), kBound) << "seed " << seed;
    }
}

TEST(ZeroLatencyConvolver, ChangedTapsPlayOverTheSameInputsAtOnce)
{
    // The direct form applies new taps to the inputs it holds from the next
    // sample on; so must the partitions, wherever in a partition the change falls.
    const auto a = unitEnergyResponse(1028, 5), b = unitEnergyResponse(1028, 6);
    for (unsigned seed : {7u, 8u, 9u})
    {
        const auto blocks = randomBlockLengths(8, seed);
        EXPECT_LT(largestDifference(a, blocks, seed, &b, 4), kBound) << "seed " << seed;
    }
}

TEST(ZeroLatencyConvolver, ResetForgetsTheInputsAndShortResponsesUseTheHeadOnly)
{
    const auto h = unitEnergyResponse(300, 10);
    ZeroLatencyConvolver convolver(2048);
    PartitionedResponse response, shorter;
    convolver.prepare(h.data(), 300, response);
    convolver.prepare(h.data(), 40, shorter);
    EXPECT_EQ(response.tail.count, 4);
    EXPECT_EQ(shorter.tail.count, 0);
    EXPECT_EQ(shorter.length, 40);

    // After noise and a reset, an impulse gives back the response itself;
    // for a long response with the reset inside a block of 256.
    const auto longOne = unitEnergyResponse(2000, 12);
    PartitionedResponse longCut;
    convolver.prepare(longOne.data(), 2000, longCut);
    ASSERT_GT(longCut.longTail.count, 0);
    struct Case
    {
        const PartitionedResponse& cut;
        const std::vector<float>& taps;
        int noise;
    };
    for (const Case& c : {Case{response, h, 1000}, Case{longCut, longOne, 1100}})
    {
        auto noise = fullScaleNoise(c.noise, 11);
        convolver.process(c.cut, noise.data(), noise.data(), c.noise);
        convolver.reset();
        const int L = c.cut.length;
        std::vector<float> impulse(static_cast<size_t>(L + 300), 0.0f);
        impulse[0] = 1.0f;
        convolver.process(c.cut, impulse.data(), impulse.data(), L + 300);
        for (int i = 0; i < L + 300; ++i)
            ASSERT_NEAR(impulse[static_cast<size_t>(i)], i < L ? c.taps[static_cast<size_t>(i)] : 0.0f, kBound)
                << L << " taps, sample " << i;
    }
}

TEST(ZeroLatencyConvolver, FiltersWithoutAllocating)
{
    const auto a = unitEnergyResponse(2048, 12), b = unitEnergyResponse(2048, 13);
    ZeroLatencyConvolver convolver(2048);
    PartitionedResponse first, second;
    convolver.prepare(a.data(), 2048, first);
    convolver.prepare(b.data(), 2048, second);
    auto x = fullScaleNoise(4096, 14);
    alloc_counter::arm();
    for (int n : {1, 4096, 63, 64, 65, 512, 1000, 7})
    {
        convolver.process(n % 2 == 0 ? first : second, x.data(), x.data(), n);
        convolver.reset();
    }
    EXPECT_EQ(alloc_counter::disarm(), 0);
}
