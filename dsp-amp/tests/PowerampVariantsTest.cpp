// The five power-amp voicings: what each does differently from "mivo.poweramp".
#include "AmpBlockTestSupport.h"
#include "mivoAmp/mivoPoweramp.h"
#include "mivoAmp/mivoPowerampBass.h"
#include "mivoAmp/mivoPowerampBlues.h"
#include "mivoAmp/mivoPowerampCrunch.h"
#include "mivoAmp/mivoPowerampGlassy.h"
#include "mivoAmp/mivoPowerampMetal.h"

#include <algorithm>
#include <cmath>

using PowerampVariantsTest = AmpBlockTest;

namespace
{
// A fresh block (its glides all moving) playing a sine in blocks of `block`.
template <typename Block>
std::vector<float> playInBlocks(int block)
{
    // Each call builds its own block, so runs with different lengths start from the same resting
    // glides and empty filters. Reusing one block would compare a moving start with a settled one.
    Probe<Block> p;
    const std::vector<float> in = sine(4096, 220.0f, 0.5f);
    std::vector<float> out;
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        // The last piece may be short: 4096 samples in blocks of 31 make 132 full blocks and one
        // of 4, while 16 and 512 divide the signal evenly.
        const size_t n = std::min(in.size() - at, static_cast<size_t>(block));
        const std::vector<float> y =
            p.run(std::vector<float>(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n)));
        out.insert(out.end(), y.begin(), y.end());
    }
    return out;
}

template <typename Block>
void expectSameOutputForEveryBlockLength(const char* name)
{
    const std::vector<float> reference = playInBlocks<Block>(512);
    // 16 fits a whole number of times into a 32-sample glide chunk, but 31 does not, so chunk
    // starts fall at a different place in each successive block.
    for (int block : {16, 31})
    {
        const std::vector<float> out = playInBlocks<Block>(block);
        // The sizes must match before the loop, because reference is indexed by the length of out.
        ASSERT_EQ(out.size(), reference.size());
        for (size_t i = 0; i < out.size(); ++i)
            // The same arithmetic per sample; only how the vector loops are cut differs.
            ASSERT_NEAR(out[i], reference[i], 1e-5f) << name << ", blocks of " << block << ", sample " << i;
    }
}
} // namespace

// The bass voicing is left out on purpose: it takes one glide step per block whatever the length,
// as BassTopologyCodesAndSlowGlides checks, so its output does depend on how the signal is cut.
TEST_F(PowerampVariantsTest, OutputDoesNotDependOnTheBlockLength)
{
    expectSameOutputForEveryBlockLength<mivoPoweramp>("poweramp");
    expectSameOutputForEveryBlockLength<mivoPowerampBlues>("blues");
    expectSameOutputForEveryBlockLength<mivoPowerampCrunch>("crunch");
    expectSameOutputForEveryBlockLength<mivoPowerampGlassy>("glassy");
    expectSameOutputForEveryBlockLength<mivoPowerampMetal>("metal");
}

TEST_F(PowerampVariantsTest, ParameterCounts)
{
    EXPECT_EQ(mivoPowerampBlues().getNumParameters(), 14);
    EXPECT_EQ(mivoPowerampBass().getNumParameters(), 11);
    EXPECT_EQ(mivoPowerampCrunch().getNumParameters(), 13);
    EXPECT_EQ(mivoPowerampGlassy().getNumParameters(), 10);
    EXPECT_EQ(mivoPowerampMetal().getNumParameters(), 11);
}

TEST_F(PowerampVariantsTest, BluesDefaultsAndItsSwitches)
{
    mivoPowerampBlues p;
    EXPECT_EQ(p.topology(), PowerTopology::PushPull);
    EXPECT_EQ(p.masterTaperType(), 6);
    EXPECT_EQ(p.driverRow(), 4); // 0.5 is no code: the last triode
    EXPECT_EQ(p.getParameterText(2), L"Tube Type: 12BH7");
    EXPECT_TRUE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(6), L"Presence: Focus");
    EXPECT_EQ(p.getParameterText(7), L"Tweed");
    // The shift belongs to switch 8, which is still on here. Setting that switch to 0 below brings
    // the shift to 0 Hz and the text to Normal.
    EXPECT_FLOAT_EQ(p.brightShiftHz(), 600.0f);
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 3.0f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 3.0f);
    // The sag voicing at 0.5 sags but reads as a number.
    EXPECT_EQ(p.getParameterText(13), L"5.0");
    set(p, 13, 0.002f);
    EXPECT_EQ(p.getParameterText(13), L"SAG");
    set(p, 13, 0.0f);
    EXPECT_EQ(p.getParameterText(13), L"FAST");
    set(p, 8, 0.0f);
    EXPECT_FLOAT_EQ(p.brightShiftHz(), 0.0f);
    EXPECT_EQ(p.getParameterText(8), L"Normal");
    set(p, 0, 0.49f);
    // 0.49 lies just under the boundary: the new block reads as push-pull, and the first value
    // below one half already selects the split load.
    EXPECT_EQ(p.topology(), PowerTopology::SplitLoad);
    EXPECT_EQ(p.getParameterText(0), L"Topology: Split Load");
    set(p, 2, 0.003f);
    // Tube codes count in thousandths, so 0.003 selects row 3. A value that is no code, such as
    // the initial 0.5, leaves the row as it was.
    EXPECT_EQ(p.driverRow(), 3);
    EXPECT_EQ(p.getParameterText(2), L"Tube Type: 12AY7");
    EXPECT_EQ(p.getParameterText(4), L"6.0");
}

TEST_F(PowerampVariantsTest, BassTopologyCodesAndSlowGlides)
{
    // The Probe wrapper is needed because this test runs audio: the glides move during processing,
    // not when a parameter is set.
    Probe<mivoPowerampBass> p;
    EXPECT_EQ(p.topology(), PowerTopology::SolidState);
    EXPECT_EQ(p.getParameterText(0), L"Topology: Solid State");
    EXPECT_FLOAT_EQ(p.contourDb(), -2.0f);
    // The output gain starts at zero and climbs towards 1, so a new bass block fades in from
    // silence.
    EXPECT_EQ(p.outputGain(), 0.0f);
    EXPECT_TRUE(p.vintageShelfOn());
    set(p, 0, 0.001f);
    EXPECT_EQ(p.topology(), PowerTopology::SplitLoad);
    EXPECT_EQ(p.getParameterText(0), L"Topology: Split Load");
    // One glide step per block whatever its length; the output gain at 0.05 % per sample.
    p.run(std::vector<float>(8, 0.0f));
    // The split load aims at a 12 dB offset and one step covers 2 % of the way: 0.24 dB. The block
    // is only 8 samples long, which shows that a step does not wait for a full chunk of 32.
    EXPECT_NEAR(p.stageOffsetDb(), 12.0f * 0.02f, 1e-6f);
    EXPECT_NEAR(p.currentBias(), 0.1f * 0.002f, 1e-8f);
    // Unlike the two glides above, this one steps per sample: after 8 samples the gain is 1 -
    // 0.9995^8, about 0.004.
    EXPECT_NEAR(p.outputGain(), 1.0 - std::pow(0.9995, 8), 1e-6);
    // The fixed 6 dB into the stage, with balance 0.5 (-1.5 dB) and the offset so far.
    EXPECT_NEAR(p.stagePreGain(), std::pow(10.0, (12.0 * 0.02 + 6.0 - 1.5) / 20), 1e-5);
    set(p, 4, 1.0f);
    // At full the contour is -4 dB, deeper than the -2 dB of a new block, so turning this knob up
    // increases the cut.
    EXPECT_FLOAT_EQ(p.contourDb(), 6.0f - 10.0f);
    EXPECT_EQ(p.getParameterText(4), L"Contour: Push");
}

TEST_F(PowerampVariantsTest, CrunchTubeRangesAndPeaks)
{
    mivoPowerampCrunch p;
    EXPECT_EQ(p.topology(), PowerTopology::PushPull);
    EXPECT_EQ(p.getParameterText(1), L"Topology: CLASS AB");
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 2.25f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 1.5f);
    set(p, 0, 0.0049f);
    // The power tubes are picked by ranges here, not by exact codes: 0.0049 is no whole thousandth
    // and still lands on row 5.
    EXPECT_EQ(p.powerTube(), 5);
    EXPECT_EQ(p.getParameterText(0), L"Tube Type: KT88");
    set(p, 0, 0.006f);
    // 0.006 lies past the last range, so row 5 stays in use while the text falls back to the
    // number: ten times 0.006 is 0.06, shown with one decimal as 0.1.
    EXPECT_EQ(p.powerTube(), 5);
    EXPECT_EQ(p.getParameterText(0), L"0.1");
    // At exactly 0.5 the vintage shelf does not run, and the text says so.
    set(p, 9, 0.5f);
    EXPECT_FALSE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(9), L"Presence: Modern");
    set(p, 9, 1.0f);
    // The switch must be above one half to bring in the vintage shelf. The text has to use the
    // same strict comparison, or it would name the wrong mode at exactly 0.5.
    EXPECT_TRUE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(9), L"Presence: Vintage");
    set(p, 5, 1.0f);
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 6.0f);
}

TEST_F(PowerampVariantsTest, GlassyKeepsItsDriverAtUnity)
{
    mivoPowerampGlassy p;
    EXPECT_EQ(p.topology(), PowerTopology::SplitLoad);
    set(p, 1, 0.7f); // the float nearest 0.7 lies below it
    EXPECT_EQ(p.topology(), PowerTopology::SplitLoad);
    EXPECT_EQ(p.getParameterText(1), L"Topology: Split Load");
    set(p, 1, 0.71f);
    EXPECT_EQ(p.topology(), PowerTopology::PushPull);
    // Compared for exact equality: the driver has to pass its input at unity, whereas in
    // mivoPoweramp a level knob can raise this gain by 6 dB.
    EXPECT_EQ(p.driverPreGain(), 1.0f);
    set(p, 7, 0.5f);
    EXPECT_FALSE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(7), L"Presence: Modern");
    set(p, 8, 1.0f);
    // One knob moves both peaks: at full it gives the resonance 9 dB and the presence 3 dB.
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 9.0f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), 3.0f);
}

TEST_F(PowerampVariantsTest, MetalDriverAndPresenceMode)
{
    mivoPowerampMetal p;
    EXPECT_EQ(p.topology(), PowerTopology::PushPull);
    EXPECT_EQ(p.getParameterText(0), L"Topology: Class AB");
    EXPECT_EQ(p.driverRow(), 4);
    EXPECT_TRUE(p.vintageShelfOn());
    set(p, 6, 1.0f);
    // The sense is the reverse of Crunch: here 1.0 switches the vintage shelf off and reads
    // Modern, while in Crunch 1.0 switches it on.
    EXPECT_FALSE(p.vintageShelfOn());
    EXPECT_EQ(p.getParameterText(6), L"Presence: Modern");
    set(p, 1, 0.001f);
    EXPECT_EQ(p.driverRow(), 1);
    EXPECT_EQ(p.getParameterText(1), L"Tube Type: 12AT7");
    set(p, 2, 0.004f);
    EXPECT_EQ(p.getParameterText(2), L"Tube Type: 6550");
    set(p, 9, 1.0f);
    set(p, 10, 0.0f);
    // Both knobs are set before either target is read, because the resonance mode and the depth
    // act together on these values.
    EXPECT_FLOAT_EQ(p.resonanceTargetDb(), 9.0f);
    EXPECT_FLOAT_EQ(p.presenceTargetDb(), -1.0f); // the 6550's own -1 dB
}

TEST_F(PowerampVariantsTest, EveryVoicingStaysFiniteAtFullDrive)
{
    // The lambda is generic because each voicing is a different Probe type. A failed ASSERT leaves
    // just this call, so the remaining voicings are still checked.
    auto check = [](auto& p) {
        // The bound comes from the block itself, since the voicings have between 10 and 14
        // parameters.
        for (int i = 0; i < p.getNumParameters(); ++i)
            p.setParameter(i, 1.0f);
        // Ten blocks make 3000 samples, which gives the glides time to move and any runaway in the
        // filter state time to show. 300 is no multiple of 32, so chunks also straddle the block
        // edges.
        for (int block = 0; block < 10; ++block)
            for (float y : p.run(sine(300, 330.0f, 1.0f)))
                ASSERT_TRUE(std::isfinite(y));
    };
    Probe<mivoPowerampBlues> blues;
    Probe<mivoPowerampBass> bass;
    Probe<mivoPowerampCrunch> crunch;
    Probe<mivoPowerampGlassy> glassy;
    Probe<mivoPowerampMetal> metal;
    check(blues);
    check(bass);
    check(crunch);
    check(glassy);
    check(metal);
}
