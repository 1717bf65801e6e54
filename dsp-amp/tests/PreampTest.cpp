// "mivo.preamp": defaults, parameter mapping, texts and rate changes.
#include "AmpBlockTestSupport.h"
#include "mivoAmp/PreampLaws.h"
#include "mivoAmp/mivoPreamp.h"

#include <cmath>

namespace
{
using Preamp = Probe<mivoPreamp>;
} // namespace

using PreampTest = AmpBlockTest;

TEST_F(PreampTest, NewBlockHasTheDefaultsOfTheTable)
{
    mivoPreamp p;
    // Listed by parameter index and compared exactly, so a reordered or inserted parameter shows
    // up here first.
    const float defaults[24] = {0, 0.5f, 0, 0.5f, 0,    0.5f, 0, 0,    0.5f, 0,    0, 0,
                                0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0,    0.5f, 0, 0.5f};
    ASSERT_EQ(p.getNumParameters(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(p.getParameter(i), defaults[i]) << i;
    // Parameters 11 and 12 start at 0, which is the code of row 0, the 12AX7. They are the tube
    // selectors for the two curves.
    EXPECT_EQ(p.tubeA(), 0);
    EXPECT_EQ(p.tubeB(), 0);
    EXPECT_EQ(p.stageGains().preA, -15.0f);
    EXPECT_EQ(p.stageGains().postB, 24.0f);
    EXPECT_FLOAT_EQ(p.biasValue(), 0.1f);
    EXPECT_FLOAT_EQ(p.lowCutRange(), 145.0f);
    // The cutoff is the range times knob 16 plus 5 Hz: 145 * 0.5 + 5 = 77.5.
    EXPECT_FLOAT_EQ(p.lowCutHz(), 77.5f);
    EXPECT_NEAR(p.highCutHz(), 5409.946f, 0.01f);
    for (int band = 0; band < 6; ++band)
        EXPECT_FALSE(p.bandEnabled(band)) << band;
    EXPECT_FALSE(p.brightOn());
    EXPECT_EQ(p.getParameterText(16), L"Low Cutoff: 77.5Hz");
    EXPECT_EQ(p.getParameterText(17), L"High Cutoff: 5409.9Hz");
    EXPECT_EQ(p.getParameterText(11), L"Tube Type: 12AX7");
    EXPECT_EQ(p.getParameterText(12), L"Tube Type: 12AX7");
    EXPECT_EQ(p.getParameterText(14), L"Tube Stage: 1");
    EXPECT_EQ(p.getParameterText(13), L"6.0");
    // The same stored 0.5 reads differently from knob to knob: 0.00dB on this one, where it is the
    // centre, and 6.0 on parameter 13.
    EXPECT_EQ(p.getParameterText(1), L"0.00dB");
    EXPECT_EQ(p.getParameterText(10), L"0.000");
}

TEST_F(PreampTest, TargetGainsFollowStagesTubesAndLevel)
{
    mivoPreamp p;
    // 1 stage, 12AX7 on both curves, level 0 dB: -15 dB in, +3 dB - 3 dB on B.
    const float* g = p.targetGains();
    // Each gain is a sum in dB turned into a factor: -15 dB gives about 0.178 here, and 24 - 3 =
    // 21 dB gives about 11.2 for g[3].
    EXPECT_NEAR(g[0], std::pow(10.0, -15.0 / 20), 1e-7);
    EXPECT_NEAR(g[1], std::pow(10.0, 0.0 / 20), 1e-7);
    EXPECT_NEAR(g[2], 1.0, 1e-7);
    EXPECT_NEAR(g[3], std::pow(10.0, 21.0 / 20), 1e-5);
    set(p, 11, 0.002f); // 12AU7 on A: -6 dB in
    set(p, 15, 1.0f);   // +6 dB level on both curves
    // The tube's -6 dB and the level's +6 dB cancel, so g[0] stays at 0.178. The level becomes
    // visible on g[1], which goes from 1 to about 2.
    EXPECT_NEAR(p.targetGains()[0], std::pow(10.0, (6.0 - 6.0 - 15.0) / 20), 1e-7);
    EXPECT_NEAR(p.targetGains()[1], std::pow(10.0, (6.0 + 3.0 - 3.0) / 20), 1e-6);
}

TEST_F(PreampTest, StageSwitchRanges)
{
    mivoPreamp p;
    struct Case
    {
        // The values sit on both sides of the outer bounds: 0.29 and 0.3 part one stage from two,
        // 0.7 and 0.71 part four from five.
        float x;
        int stages;
    } cases[] = {{0.29f, 1}, {0.3f, 2}, {0.5f, 3}, {0.7f, 4}, {0.71f, 5}};
    for (const auto& c : cases)
    {
        set(p, 14, c.x);
        // The table starts at index 0 for one stage, hence the minus one. Reading it here ties the
        // block to the shared table rather than to copied numbers.
        EXPECT_EQ(p.stageGains().preA, kPreampStages[c.stages - 1].preA) << c.x;
        EXPECT_EQ(p.stageGains().postB, kPreampStages[c.stages - 1].postB) << c.x;
        EXPECT_EQ(p.getParameterText(14), L"Tube Stage: " + std::to_wstring(c.stages)) << c.x;
    }
}

TEST_F(PreampTest, SecondTubeMovesTheLowCutRangeAtOnce)
{
    mivoPreamp p;
    set(p, 12, 0.002f);
    EXPECT_EQ(p.tubeB(), 2);
    EXPECT_FLOAT_EQ(p.lowCutRange(), 345.0f);
    // Knob 16 has not moved from 0.5, so the cutoff follows from the new range alone: 345 * 0.5 +
    // 5 = 177.5. No audio runs in between, so the change cannot be part of a glide.
    EXPECT_FLOAT_EQ(p.lowCutHz(), 177.5f);
    EXPECT_EQ(p.getParameterText(16), L"Low Cutoff: 177.5Hz");
    EXPECT_EQ(p.getParameterText(12), L"Tube Type: 12AU7");
}

TEST_F(PreampTest, ValuesThatSelectNoTubeOnlyChangeTheStoredValue)
{
    mivoPreamp p;
    set(p, 11, 0.001f);
    set(p, 11, 0.0015f);
    // 0.0015 lies between the codes of rows 1 and 2 and is not rounded to either, so row 1 stays.
    EXPECT_EQ(p.tubeA(), 1);
    EXPECT_EQ(p.getParameter(11), 0.0015f);
    // The text names the tube that stays in use.
    EXPECT_EQ(p.getParameterText(11), L"Tube Type: 12AT7");
}

TEST_F(PreampTest, SwitchTextsSayWhatTheBlockDoes)
{
    mivoPreamp p;
    set(p, 9, 0.45f);
    // The bright switch turns on somewhere above 0.4 and no later than 0.45, lower than the one
    // half that many other switches compare with.
    EXPECT_TRUE(p.brightOn());
    EXPECT_EQ(p.getParameterText(9), L"Bright On");
    set(p, 9, 0.4f);
    EXPECT_FALSE(p.brightOn());
    EXPECT_EQ(p.getParameterText(9), L"Bright Off");
    set(p, 0, 0.3f);
    // The filter switches act earlier than bright: 0.3 is already on.
    EXPECT_TRUE(p.bandEnabled(0));
    EXPECT_EQ(p.getParameterText(0), L"Filter On");
    set(p, 22, 1.0f);
    // The switch of the last band is parameter 22, so the bands do not occupy consecutive indices.
    EXPECT_TRUE(p.bandEnabled(5));
}

TEST_F(PreampTest, IndicesOutsideTheTableAreIgnored)
{
    mivoPreamp p;
    // 24 is one past the last parameter. Together with -1 it covers both ends of the range check.
    p.setParameter(24, 0.9f);
    p.setParameter(-1, 0.9f);
    // 0.9 is not among the defaults, so finding it anywhere would mean that a rejected write had
    // landed in a neighbouring value.
    for (int i = 0; i < 24; ++i)
        EXPECT_NE(p.getParameter(i), 0.9f) << i;
    EXPECT_EQ(p.getParameter(24), 0.0f);
}

TEST_F(PreampTest, ChangesReachTheSignalSettingsAtOnce)
{
    // The engine's lock keeps edits and blocks apart: a change needs no hand-over.
    mivoPreamp p;
    p.setParameter(mivoPreamp::TubeB, 0.002f);
    EXPECT_EQ(p.getParameter(mivoPreamp::TubeB), 0.002f);
    EXPECT_EQ(p.tubeB(), 2);
}

TEST_F(PreampTest, RateChangeKeepsEveryValueAndRedesigns)
{
    mivoPreamp p;
    set(p, 12, 0.001f);
    set(p, 16, 0.2f);
    // The rate is shared state and the notification takes no argument, so the new rate has to be
    // in place before the call.
    LibCommon::sampleRate = 48000.0f;
    p.fxOnSampleRateChanged();
    EXPECT_EQ(p.getParameter(12), 0.001f);
    EXPECT_EQ(p.getParameter(16), 0.2f);
    EXPECT_EQ(p.tubeB(), 1);
    // The expected value contains no rate: knob and tube alone give 245 * 0.2 + 5 = 54 Hz. What
    // changes is the filter design behind it.
    EXPECT_FLOAT_EQ(p.lowCutHz(), 245.0f * 0.2f + 5.0f);
}

TEST_F(PreampTest, SilenceStaysSilentAndLoudInputStaysFinite)
{
    Preamp p;
    const auto quiet = p.run(std::vector<float>(512, 0.0f));
    for (float y : quiet)
        EXPECT_NEAR(y, 0.0f, 1e-6f); // the curves are centred on their operating point
    set(p, 13, 1.0f);
    set(p, 14, 1.0f);
    // The gains halve their distance to the target in each block, so after ten blocks they are
    // within 0.1 % of it and the rest of the run is played at nearly full gain.
    for (int block = 0; block < 20; ++block)
        for (float y : p.run(sine(512, 220.0f, 1.0f)))
            ASSERT_TRUE(std::isfinite(y));
}

TEST_F(PreampTest, GainsGlideHalfWayPerBlock)
{
    Preamp p;
    const float target = p.targetGains()[1];
    p.run(std::vector<float>(64, 0.0f));
    // The smoothed gains start at 0, so the first block reaches half the target and the second
    // covers half of what is left: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(p.smoothedGains()[1], 0.5f * target);
    p.run(std::vector<float>(64, 0.0f));
    EXPECT_FLOAT_EQ(p.smoothedGains()[1], 0.75f * target);
}

TEST_F(PreampTest, SwitchedOffBlockRunsNothingAndStartsAtHalfTheGains)
{
    // A bare block is used instead of the Preamp probe because the test needs one that has not
    // been switched on.
    mivoPreamp p;
    const float target = p.targetGains()[1];
    // Both buffers are sized for the longest block below, and the input is not silent, so a chain
    // that ran would have a signal to work on.
    std::vector<float> in(4096, 0.25f), out(4096);
    float* ins[] = {in.data()};
    float* outs[] = {out.data()};
    // Switched off, ever longer blocks: the chain does not run, the gains stay at rest.
    for (int n : {64, 256, 700, 4096})
    {
        p.process(ins, outs, n);
        ASSERT_EQ(p.smoothedGains()[1], 0.0f) << n;
    }
    p.powerOn(true);
    // The pass-through fades over some number of blocks, so the loop asks the block when it is
    // done instead of counting.
    while (p.isBypassed())
        p.process(ins, outs, 64); // the fade out of the pass-through
    // Still zero after the fade, so the gain glide must not advance while the dry signal is on its
    // way out.
    EXPECT_EQ(p.smoothedGains()[1], 0.0f);
    p.process(ins, outs, 64);
    EXPECT_FLOAT_EQ(p.smoothedGains()[1], 0.5f * target);
}
