// The section chain: designs and runs as the hand-written sections would, to
// the bit; designs only the sections whose inputs changed; clears every
// section; keeps every corner under 0.49 x rate and every output finite.
#include "Core/ClearStates.h"
#include "DspTestSupport.h"
#include "Filters/DesignLimits.h"
#include "Filters/SectionChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace section_chain_test
{
using dsptest::RateScope;

// Indices of the values that change at run time. The same numbers are used by fromInput in the
// rows and by setInput on the chain, so both sides must keep to this enum.
enum Input
{
    ShelfGain,
    PeakHz,
    PeakQ,
    InputCount
};

// Two cascades; the second named first, so rows and cascades interleave.
constexpr SectionRow kRows[] = {
    {1, SectionKind::HighPass, {0.0f}, {20.0f}, {0.7f}},
    {0, SectionKind::LowShelf, fromInput(ShelfGain), {80.0f}, {2.3f}},
    {0, SectionKind::Peak, {3.0f}, fromInput(PeakHz), fromInput(PeakQ)},
    {1, SectionKind::HighShelf, fromInput(ShelfGain), {4000.0f}, {1.5f}},
    {0, SectionKind::LowPass, {0.0f}, {9000.0f}, {0.7f}},
};

// The same sections written out by hand.
struct HandWritten
{
    // By row index these are 0, 1, 2, 3 and 4 of kRows; the cascade a section belongs to is
    // decided in run.
    FiltBiquad highPass, lowShelf, peak, highShelf, lowPass;
    // Repeats the fixed numbers of kRows. A change to a row has to be made here too, or the
    // bit-for-bit comparison fails.
    void design(float shelfGain, float peakHz, float peakQ)
    {
        highPass.setHP(0.0f, 20.0f, 0.7f);
        lowShelf.setLS(shelfGain, 80.0f, 2.3f);
        peak.setPK(3.0f, peakHz, peakQ);
        highShelf.setHS(shelfGain, 4000.0f, 1.5f);
        lowPass.setLP(0.0f, 9000.0f, 0.7f);
    }
    // Cascade 0 runs rows 1, 2 and 4, then cascade 1 runs rows 0 and 3 on its output. Rounding
    // depends on the order of the sections, so it must match both the row order within a cascade
    // and the order of calls in runChain.
    void run(float* io, int n)
    {
        FiltBiquad* first[] = {&lowShelf, &peak, &lowPass};
        FiltBiquad::processCascade(first, 3, io, io, n);
        FiltBiquad* second[] = {&highPass, &highShelf};
        FiltBiquad::processCascade(second, 2, io, io, n);
    }
};

// Hands over the three values only; callers follow it with design() before they run the chain.
void setInputs(SectionChain& chain, float shelfGain, float peakHz, float peakQ)
{
    chain.setInput(ShelfGain, shelfGain);
    chain.setInput(PeakHz, peakHz);
    chain.setInput(PeakQ, peakQ);
}

// Cascade 0 feeds cascade 1 in place, the same order as HandWritten::run.
void runChain(SectionChain& chain, float* io, int n)
{
    chain.run(0, io, n);
    chain.run(1, io, n);
}

TEST(SectionChain, DesignsAndRunsAsTheSectionsWrittenOut)
{
    RateScope rate(48000.0f);
    SectionChain chain(kRows);
    HandWritten hand;
    const std::vector<float> input = dsptest::fullScaleNoise(4096, 7);
    std::vector<float> a = input, b = input;
    // Settings that move between blocks, as a gliding knob moves them.
    for (int block = 0; block < 16; ++block)
    {
        // The shelf gain climbs from -12 to 10.5 and passes exactly 0 at block 8, so cut, flat and
        // boost are all covered. Histories carry across the 16 redesigns on both sides, so a
        // redesign that disturbed them in one would show in the samples after it.
        const float shelf = -12.0f + 1.5f * static_cast<float>(block);
        const float hz = 300.0f + 97.0f * static_cast<float>(block);
        const float q = 0.5f + 0.1f * static_cast<float>(block % 3);
        setInputs(chain, shelf, hz, q);
        chain.design();
        hand.design(shelf, hz, q);
        runChain(chain, a.data() + block * 256, 256);
        hand.run(b.data() + block * 256, 256);
    }
    // Compares bytes rather than values, so even a zero of the other sign counts as a difference.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

TEST(SectionChain, TickGivesTheSamplesOfRun)
{
    RateScope rate(44100.0f);
    // Two chains with equal settings are needed, because running one advances its histories and
    // the second pass would not start from the same state.
    SectionChain byBlock(kRows), bySample(kRows);
    setInputs(byBlock, -6.0f, 700.0f, 0.9f);
    setInputs(bySample, -6.0f, 700.0f, 0.9f);
    byBlock.design();
    bySample.design();
    std::vector<float> a = dsptest::fullScaleNoise(1000, 5);
    std::vector<float> b = a;
    byBlock.run(0, a.data(), 1000);
    for (float& x : b)
        x = bySample.tick(0, x);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

TEST(SectionChain, ASectionTakenOutIsSkipped)
{
    RateScope rate(44100.0f);
    SectionChain chain(kRows);
    HandWritten hand;
    setInputs(chain, 4.0f, 2000.0f, 0.7f);
    chain.design();
    hand.design(4.0f, 2000.0f, 0.7f);
    std::vector<float> a = dsptest::fullScaleNoise(512, 9);
    std::vector<float> b = a;
    chain.run(0, a.data(), 256);
    // The number is the row index, not the place within the cascade: row 2 is the peak, the middle
    // section of cascade 0. The first 256 samples ran through all three sections, so the switch
    // happens with histories in place.
    chain.setRunning(2, false);
    EXPECT_FALSE(chain.running(2));
    EXPECT_TRUE(chain.running(1));
    chain.run(0, a.data() + 256, 256);
    FiltBiquad* first[] = {&hand.lowShelf, &hand.peak, &hand.lowPass};
    FiltBiquad::processCascade(first, 3, b.data(), b.data(), 256);
    // A null entry makes processCascade pass over that place, which gives the reference for the
    // chain without its peak.
    FiltBiquad* withoutPeak[] = {&hand.lowShelf, nullptr, &hand.lowPass};
    FiltBiquad::processCascade(withoutPeak, 3, b.data() + 256, b.data() + 256, 256);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

TEST(SectionChain, DesignsOnlyTheSectionsWhoseInputsChanged)
{
    RateScope rate(44100.0f);
    SectionChain chain(kRows);
    setInputs(chain, -3.0f, 500.0f, 0.7f);
    chain.design();
    // The count is a running total, so each later check adds the number of rows that read the
    // changed input: one row reads PeakQ, two read ShelfGain.
    EXPECT_EQ(chain.designsMade(), 5); // the first design makes them all
    setInputs(chain, -3.0f, 500.0f, 0.7f);
    chain.design();
    EXPECT_EQ(chain.designsMade(), 5); // nothing moved
    chain.setInput(PeakQ, 0.8f);
    chain.design();
    EXPECT_EQ(chain.designsMade(), 6); // the peak alone
    chain.setInput(ShelfGain, -2.0f);
    chain.design();
    EXPECT_EQ(chain.designsMade(), 8); // both shelves
    chain.setInput(ShelfGain, NAN);
    chain.design();
    chain.setInput(ShelfGain, NAN);
    chain.design();
    // Both NaN settings redesign the two shelves, so the total goes from 8 to 10 and then to 12.
    EXPECT_EQ(chain.designsMade(), 12); // NaN is never taken for the same value
    chain.designAll();
    EXPECT_EQ(chain.designsMade(), 17); // a rate change designs them all
}

// Every section has a history after noise; each is one that reset must clear.
void fillHistories(SectionChain& chain)
{
    std::vector<float> noise = dsptest::fullScaleNoise(512, 3);
    // Running both cascades is what reaches all five rows, as each row belongs to cascade 0 or 1.
    runChain(chain, noise.data(), 512);
    // A fatal failure here leaves only this helper, not the test that called it. The check itself
    // keeps the clearing tests from passing on sections that were zero all along.
    for (int i = 0; i < chain.size(); ++i)
        ASSERT_FALSE(chain.section(i).perSampleStateIsZero()) << i;
}

// A designed chain whose every section has run.
class SectionChainWithHistories : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setInputs(chain, -6.0f, 1000.0f, 0.7f);
        chain.design();
        fillHistories(chain);
    }
    // Declared before the chain because members are built in this order: the rate is in place
    // before the chain is constructed, and is taken down after it.
    RateScope rate{44100.0f};
    SectionChain chain{kRows};
};

TEST_F(SectionChainWithHistories, ClearingReachesEverySection)
{
    clearStates(chain);
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_TRUE(chain.section(i).perSampleStateIsZero()) << i;
}

TEST_F(SectionChainWithHistories, ClearingBrokenStatesLeavesTheFiniteOnes)
{
    std::vector<float> broken(64, NAN);
    // The NaNs pass through rows 0 and 3 only; rows 1, 2 and 4 keep the finite histories left by
    // the set-up.
    chain.run(1, broken.data(), 64); // only the second cascade sees it
    EXPECT_FALSE(chain.stateIsFinite());
    clearBrokenStates(chain);
    EXPECT_TRUE(chain.stateIsFinite());
    // Checks both directions at once: rows of cascade 1 must be zero, and rows of cascade 0 must
    // still hold their history.
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain.section(i).perSampleStateIsZero(), kRows[i].cascade == 1) << i;
}

TEST_F(SectionChainWithHistories, AnotherVoicingKeepsTheHistoriesAndDesignsAll)
{
    constexpr SectionRow kBright[] = {
        {1, SectionKind::HighPass, {0.0f}, {40.0f}, {0.7f}},
        {0, SectionKind::HighShelf, fromInput(ShelfGain), {2000.0f}, {2.0f}},
        {0, SectionKind::Peak, {3.0f}, fromInput(PeakHz), fromInput(PeakQ)},
        {1, SectionKind::HighShelf, fromInput(ShelfGain), {4000.0f}, {1.5f}},
        {0, SectionKind::LowPass, {0.0f}, {12000.0f}, {0.7f}},
    };
    // The new table has as many rows as the old one, each in the same cascade as before, so every
    // history still has its section. Row 1 even changes kind, from low shelf to high shelf.
    chain.useRows(kBright);
    chain.design();
    FiltBiquad expected;
    // The -6 was set as an input before the rows were exchanged, so a match shows that inputs
    // outlive the exchange.
    expected.setHS(-6.0f, 2000.0f, 2.0f);
    EXPECT_EQ(chain.section(1).coeffs().b0, expected.coeffs().b0);
    // Five designs from the set-up and five more here, although rows 2 and 3 are the same in both
    // tables: new rows count as changed without a comparison.
    EXPECT_EQ(chain.designsMade(), 10);
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_FALSE(chain.section(i).perSampleStateIsZero()) << i;
}

TEST(SectionChain, CornersStayUnderTheLimitAndOutputsFinite)
{
    for (float fs : dsptest::kSixRates)
    {
        // The rate is set before the chain is built and designed, since the corner limit is a
        // fraction of it.
        RateScope rate(fs);
        SectionChain chain(kRows);
        // A corner past the rate's half, a zero Q and a large cut.
        setInputs(chain, -60.0f, 2.0f * fs, 0.0f);
        chain.design();
        FiltBiquad heldThere;
        // A peak designed right at the two limits. The chain was asked for a corner of twice the
        // rate and a Q of 0, so equal coefficients mean that both were held there.
        heldThere.setPK(3.0f, filterlimits::kHighestCornerFraction * fs, filterlimits::kSmallestQ);
        EXPECT_EQ(chain.section(2).coeffs().a1, heldThere.coeffs().a1) << fs;
        for (int i = 0; i < chain.size(); ++i)
            EXPECT_TRUE(dsptest::isStable(chain.section(i).coeffs())) << fs << " " << i;
        // Stable coefficients alone do not prove finite samples, so full-scale noise is also run
        // through both cascades.
        std::vector<float> noise = dsptest::fullScaleNoise(4096, 11);
        runChain(chain, noise.data(), 4096);
        for (float v : noise)
            ASSERT_TRUE(std::isfinite(v)) << fs;
    }
}
} // namespace section_chain_test
