// "mivo.poweramp": defaults, choices, texts, glides and the power stage.
#include "AmpBlockTestSupport.h"
#include "mivoAmp/mivoPoweramp.h"
#include "mivoAmp/mivoPowerampMetal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using Poweramp = Probe<mivoPoweramp>;

// Runs `in` through the block in device blocks of the given lengths, in turn.
template <typename Block>
std::vector<float> runInBlocks(Block& p, const std::vector<float>& in, const std::vector<int>& lengths)
{
    std::vector<float> out;
    size_t at = 0;
    for (size_t b = 0; at < in.size(); ++b)
    {
        const size_t n = std::min(static_cast<size_t>(lengths[b % lengths.size()]), in.size() - at);
        const auto piece = p.run(std::vector<float>(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n)));
        out.insert(out.end(), piece.begin(), piece.end());
        at += n;
    }
    return out;
}

std::vector<float> noise(int n, uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    }
    return v;
}

// Long blocks against blocks no longer than a glide chunk (each chunk stepped
// on its own): the same samples to the bit, while the glides move, once they
// rest, and when a knob sets them moving again. Eight seconds let even the
// slowest glide (the bias, 0.2 % a step) reach its float resting point.
template <typename Block>
void expectSameSamplesWhateverTheBlockLength(int knob, int other)
{
    const std::vector<int> chunkSized = {1, 31, 7, 17, 32, 5};
    for (const std::vector<int>& longBlocks : {std::vector<int>{512}, std::vector<int>{333, 512, 64, 480}})
    {
        Probe<Block> reference, split;
        const auto settling = noise(8 * 44100, 1u);
        const auto after = noise(44100, 2u);
        ASSERT_EQ(runInBlocks(reference, settling, chunkSized), runInBlocks(split, settling, longBlocks));
        for (Probe<Block>* p : {&reference, &split})
        {
            set(*p, knob, 0.9f);
            set(*p, other, 0.1f);
        }
        ASSERT_EQ(runInBlocks(reference, after, chunkSized), runInBlocks(split, after, longBlocks));
    }
}
} // namespace

using PowerampTest = AmpBlockTest;

TEST_F(PowerampTest, NewBlockIsPushPullWithTheVintageShelf)
{
    mivoPoweramp p;
    ASSERT_EQ(p.getNumParameters(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(p.getParameter(i), i == 11 ? 0.0f : 0.5f) << i;
    EXPECT_EQ(p.topology(), PowerTopology::PushPull);
    EXPECT_EQ(p.masterTaperType(), 6);
    EXPECT_EQ(p.driverRow(), 0);
    EXPECT_EQ(p.powerTube(), 0);
    EXPECT_TRUE(p.vintageShelfOn());
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 3.0f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 1.0f);
    EXPECT_FLOAT_EQ(p.outputGain(), 0.4f);
    EXPECT_FLOAT_EQ(p.biasTarget(), 0.1f);
    EXPECT_EQ(p.currentBias(), 0.0f);
    EXPECT_EQ(p.stageOffsetDb(), 0.0f);
    EXPECT_EQ(p.getParameterText(0), L"Topology: Push Pull");
    EXPECT_EQ(p.getParameterText(4), L"5.0"); // 0.5 is no tube: the 6L6GB of the zero pass stays
    EXPECT_EQ(p.getParameterText(6), L"0.0dB");
    EXPECT_EQ(p.getParameterText(11), L"Presence: Vintage");
    EXPECT_EQ(p.getParameterText(12), L"5.0");
}

TEST_F(PowerampTest, TopologyRanges)
{
    mivoPoweramp p;
    struct Case
    {
        float x;
        PowerTopology topology;
        const wchar_t* text;
    } cases[] = {
        {0.29f, PowerTopology::SingleEnded, L"Topology: Single Ended"},
        {0.3f, PowerTopology::SplitLoad, L"Topology: Split Load"},
        {0.5f, PowerTopology::PushPull, L"Topology: Push Pull"},
        {0.7f, PowerTopology::PushPull, L"Topology: Push Pull"},
        {0.71f, PowerTopology::SolidState, L"Topology: Solid State"},
    };
    for (const auto& c : cases)
    {
        set(p, 0, c.x);
        EXPECT_EQ(p.topology(), c.topology) << c.x;
        EXPECT_EQ(p.getParameterText(0), c.text) << c.x;
    }
}

TEST_F(PowerampTest, PowerTubeChoicesAndTheDriverTube)
{
    mivoPoweramp p;
    set(p, 4, 0.003f);
    EXPECT_EQ(p.powerTube(), 3);
    EXPECT_EQ(p.getParameterText(4), L"Tube Type: EL 84");
    EXPECT_EQ(p.driverRow(), 0);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 3.0f + 1.0f); // the tube's +3 dB and the depth's 1 dB
    // A value that matches no tube keeps the tube and shows the number.
    set(p, 4, 0.5f);
    EXPECT_EQ(p.powerTube(), 3);
    EXPECT_EQ(p.getParameterText(4), L"5.0");
    // The driver takes the first three triodes only, and is named as a triode.
    set(p, 3, 0.002f);
    EXPECT_EQ(p.driverRow(), 2);
    EXPECT_EQ(p.getParameterText(3), L"Tube Type: 12AU7");
    set(p, 3, 0.003f);
    EXPECT_EQ(p.driverRow(), 2);
    EXPECT_EQ(p.getParameterText(3), L"0.0");
}

TEST_F(PowerampTest, GainsFollowTubeDriveAndLevels)
{
    mivoPoweramp p;
    set(p, 4, 0.001f); // 6V6GT: +3 dB drive, -3 dB level
    set(p, 5, 1.0f);   // drive +9 dB
    set(p, 7, 0.0f);   // power level -6 dB
    set(p, 6, 1.0f);   // driver level +6 dB
    // The topology offsets have not moved yet (they glide from 0).
    EXPECT_NEAR(p.stagePreGain(), std::pow(10.0, (3.0 + 0.0 - 6.0 + 9.0) / 20), 1e-6);
    EXPECT_NEAR(p.stagePostGain(), std::pow(10.0, -3.0 / 20), 1e-7);
    EXPECT_NEAR(p.driverPreGain(), std::pow(10.0, 6.0 / 20), 1e-6);
}

TEST_F(PowerampTest, MasterLawChangesWithTheNextMasterChange)
{
    mivoPoweramp p;
    set(p, 1, 0.6f);
    EXPECT_EQ(p.masterTaperType(), 3);
    set(p, 1, 0.59f);
    EXPECT_EQ(p.masterTaperType(), 6);
}

TEST_F(PowerampTest, ResonanceModeScalesTheDepth)
{
    mivoPoweramp p;
    set(p, 12, 1.0f);
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 4.5f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 3.0f);
    EXPECT_EQ(p.getParameterText(12), L"Resonate: Push");
    set(p, 14, 1.0f);
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 9.0f);
    set(p, 11, 0.5f);
    EXPECT_FALSE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(11), L"5.0");
}

TEST_F(PowerampTest, GlidesStepWhereEachThirtyTwoSampleChunkStarts)
{
    Poweramp p;
    set(p, 0, 0.0f); // single ended: output target 0.8
    // Blocks shorter than a chunk: a step where each chunk of the running count
    // starts (samples 0, 32, 64 and 96 of these 124).
    for (int b = 0; b < 4; ++b)
        p.run(std::vector<float>(31, 0.0f));
    const double offsets = 1.0 - std::pow(0.98, 4);
    EXPECT_NEAR(p.stageOffsetDb(), 14.0 * offsets, 1e-5);
    EXPECT_NEAR(p.driverOffsetDb(), -3.0 * offsets, 1e-5);
    EXPECT_NEAR(p.currentBias(), 0.1 * (1.0 - std::pow(0.998, 4)), 1e-7);
    EXPECT_NEAR(p.outputGain(), 0.8 - 0.4 * std::pow(0.995, 124), 1e-5);
    // 68 more samples end at 192: chunks start at 128 and 160.
    p.run(std::vector<float>(68, 0.0f));
    EXPECT_NEAR(p.stageOffsetDb(), 14.0 * (1.0 - std::pow(0.98, 6)), 1e-5);
}

TEST_F(PowerampTest, SingleTubeStagesAreSilentAtRest)
{
    for (float topology : {0.0f, 0.4f})
    {
        Poweramp p;
        set(p, 0, topology);
        for (int block = 0; block < 8; ++block)
            for (float y : p.run(std::vector<float>(256, 0.0f)))
                ASSERT_NEAR(y, 0.0f, 1e-5f) << topology; // float rounding of A(0) - B(0)
    }
}

TEST_F(PowerampTest, BlockLengthChangesNoSampleBeforeOrAfterTheGlidesRest)
{
    expectSameSamplesWhateverTheBlockLength<mivoPoweramp>(mivoPoweramp::Presence, mivoPoweramp::Depth);
    expectSameSamplesWhateverTheBlockLength<mivoPowerampMetal>(mivoPowerampMetal::Presence, mivoPowerampMetal::Bias);
}
