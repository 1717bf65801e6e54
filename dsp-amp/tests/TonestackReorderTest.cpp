// The registered tonestack block: the renumbering of the inner block's
// parameters by type code.
#include "DesignBlockTestSupport.h"
#include "mivoAmp/TonestackMappingTables.h"
#include "mivoAmp/mivoTonestackReorderParameter.h"

#include <cmath>
#include <limits>

using blocktest::changeRate;
using blocktest::code;

class TonestackReorder : public AmpBlockTest
{
};

TEST_F(TonestackReorder, ParameterCountFollowsTheTypeCode)
{
    mivoTonestackReorderParameter block;
    EXPECT_EQ(block.getNumParameters(), 4); // type, bass, mid, treble from the start
    for (int k = 0; k <= 20; ++k)
    {
        int expected = 4;
        if (k == 9 || k == 10 || k == 20)
            expected = 5;
        else if (k == 14)
            expected = 7;
        block.setParameter(0, code(k));
        EXPECT_EQ(block.getNumParameters(), expected) << "code " << k;
        EXPECT_EQ(block.getParameter(0), code(k));
    }
}

TEST_F(TonestackReorder, OuterIndicesReachTheirInnerControls)
{
    mivoTonestackReorderParameter block;
    block.setParameter(0, code(14));
    block.setParameter(2, 1.0f); // low frequency: 200 Hz
    block.setParameter(6, 0.0f); // high frequency: 3000 Hz
    EXPECT_EQ(block.getParameterText(2), L"200.0Hz");
    EXPECT_EQ(block.getParameterText(6), L"3000.0Hz");
    EXPECT_EQ(block.getParameter(2), 1.0f);

    // Code 20, outer 2 is mid band 1's frequency over 150-3000 Hz; code 10 over 200-800 Hz.
    block.setParameter(0, code(20));
    block.setParameter(2, 0.0f);
    EXPECT_EQ(block.getParameterText(2), L"150.0Hz");
    block.setParameter(2, 1.0f);
    EXPECT_EQ(block.getParameterText(2), L"2996.6Hz"); // the audio taper reaches 0.99881 at 1
    block.setParameter(0, code(10));
    block.setParameter(2, 1.0f);
    EXPECT_EQ(block.getParameterText(2), L"800.0Hz");
}

TEST_F(TonestackReorder, MidTwoGainOnlyThroughCodeNine)
{
    mivoTonestackReorderParameter block;
    block.setParameter(0, code(9));
    block.setParameter(3, 0.9f); // mid 2 gain
    EXPECT_EQ(block.getParameterText(3), L"9.6dB");
    block.setParameter(0, code(12)); // low, mid 1, high: mid 2 is out of reach
    for (int i = 1; i < block.getNumParameters(); ++i)
        EXPECT_NE(block.getParameter(i), 0.9f) << i;
    block.setParameter(0, code(9));
    EXPECT_EQ(block.getParameter(3), 0.9f);
}

TEST_F(TonestackReorder, RowFollowsTheRoundedCode)
{
    mivoTonestackReorderParameter block;
    // 0.0095 rounds to code 10 (row 2, five parameters) while the inner block,
    // matching exactly, runs the Bassman59 model.
    block.setParameter(0, 0.0095f);
    EXPECT_EQ(block.getNumParameters(), 5);
    EXPECT_EQ(block.getParameter(0), 0.0095f);
    // Codes above 21, negative codes and NaN keep the row.
    for (float v : {0.022f, 0.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        block.setParameter(0, code(14));
        block.setParameter(0, v);
        EXPECT_EQ(block.getNumParameters(), 7) << v;
    }
    // Just below 0 still rounds to code 0.
    block.setParameter(0, -0.0004f);
    EXPECT_EQ(block.getNumParameters(), 4);
}

TEST_F(TonestackReorder, IndicesPastTheCountAreIgnored)
{
    mivoTonestackReorderParameter block;
    block.setParameter(0, code(4));
    block.setParameter(4, 0.2f); // would be inner 0 through the padding of the row
    EXPECT_EQ(block.getParameter(0), code(4));
    EXPECT_EQ(block.getParameter(4), 0.0f);
    EXPECT_EQ(block.getParameter(-1), 0.0f);
    EXPECT_EQ(block.getParameterText(9), L"");
}

TEST_F(TonestackReorder, MappingRowsMatchTheirCodes)
{
    // Every row lists its count of distinct inner indices 1..11 and pads with 0.
    for (const auto& row : MappingTables)
    {
        for (int i = 1; i <= row[0]; ++i)
        {
            EXPECT_GE(row[i], 1);
            EXPECT_LE(row[i], 11);
        }
        for (int i = row[0] + 1; i < kTonestackMappingColumns; ++i)
            EXPECT_EQ(row[i], 0);
    }
    EXPECT_EQ(tonestackTypeToTopologyType[14], 4);
    EXPECT_EQ(tonestackTypeToTopologyType[20], 2);
}

TEST_F(TonestackReorder, EverythingElseReachesTheInnerBlock)
{
    mivoTonestackReorderParameter block;
    FxCapability cap = FxCapabilityAllChannels;
    block.capability(cap);
    EXPECT_EQ(cap, FxCapabilityPerChannel);
    EXPECT_EQ(block.getParameterTypeAndValueList(0).first, 0);
    block.setParameter(0, code(4));
    blocktest::switchOn(block);
    // The JCM800 model at its defaults turns a tone down, as a passive stack does.
    const auto out = blocktest::run(block, sine(4096, 1000.0f, 0.5f));
    EXPECT_GT(blocktest::tailPeak(out, 1024), 0.0f);
    EXPECT_LT(blocktest::tailPeak(out, 1024), 0.5f);
}

TEST_F(TonestackReorder, EveryCodeStaysFiniteAtEveryRate)
{
    // The robustness harness sends random values, which almost never hit a
    // code exactly; here every code runs at every rate with its controls at
    // both ends and beyond them.
    const float rates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
    const auto noise = sine(3000, 997.0f, 1.0f);
    for (float rate : rates)
        for (int k = 0; k <= 21; ++k)
            for (float knob : {-0.5f, 0.0f, 1.0f, 1.5f})
            {
                mivoTonestackReorderParameter block;
                changeRate(block, rate);
                block.setParameter(0, code(k));
                for (int i = 1; i < block.getNumParameters(); ++i)
                    block.setParameter(i, knob);
                blocktest::switchOn(block);
                const auto out = blocktest::run(block, noise, 333);
                for (float v : out)
                    ASSERT_TRUE(std::isfinite(v)) << "code " << k << " at " << rate << " Hz, controls at " << knob;
            }
}
