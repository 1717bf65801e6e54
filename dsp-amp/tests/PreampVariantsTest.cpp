// The five preamp voicings: what each does differently from "mivo.preamp".
#include "AmpBlockTestSupport.h"
#include "mivoAmp/mivoPreampBass.h"
#include "mivoAmp/mivoPreampBlues.h"
#include "mivoAmp/mivoPreampCrunch.h"
#include "mivoAmp/mivoPreampGlassy.h"
#include "mivoAmp/mivoPreampMetal.h"

#include <cmath>
#include <memory>

namespace
{
// Converts decibels to an amplitude factor: 20 dB gives 10 and -6 dB about 0.5. It works in double
// so that the expected values are finer than the floats under test.
double dbGain(double db)
{
    return std::pow(10.0, db / 20.0);
}
} // namespace

using PreampVariantsTest = AmpBlockTest;

TEST_F(PreampVariantsTest, ParameterCounts)
{
    EXPECT_EQ(mivoPreampBlues().getNumParameters(), 12);
    EXPECT_EQ(mivoPreampBass().getNumParameters(), 12);
    EXPECT_EQ(mivoPreampCrunch().getNumParameters(), 17);
    EXPECT_EQ(mivoPreampGlassy().getNumParameters(), 11);
    EXPECT_EQ(mivoPreampMetal().getNumParameters(), 12);
}

TEST_F(PreampVariantsTest, GlassyTradesDriveForOutputWithItsVolume)
{
    mivoPreampGlassy p;
    // Two stages (-3, -3, 0, 16); volume 0.5: L1 = -3 dB into A, L2 = +3.5 dB out of B.
    EXPECT_EQ(p.stageGains().preA, -3.0f);
    EXPECT_EQ(p.stageGains().postB, 16.0f);
    // Stage, tube and volume shares add up to -6 dB, a gain of about 0.501.
    EXPECT_NEAR(p.targetGains()[0], dbGain(-3.0 + 0.0 - 3.0), 1e-6);
    EXPECT_NEAR(p.targetGains()[1], dbGain(3.0 - 3.0), 1e-6);
    // On the way out the volume adds where it took away before: 3.5 - 3 + 16 = 16.5 dB, about
    // 6.68.
    EXPECT_NEAR(p.targetGains()[3], dbGain(3.5 - 3.0 + 16.0), 1e-5);
    EXPECT_FALSE(p.brightOn()); // 0.5 is not above 0.5
    EXPECT_EQ(p.getParameterText(5), L"Tube Stage: 2");
    EXPECT_FLOAT_EQ(p.lowCutHz(), 77.5f);
    // Bright amount 1 is an 8 dB shelf, and says so.
    set(p, 1, 1.0f);
    EXPECT_FLOAT_EQ(p.brightAmountDb(), 8.0f);
    EXPECT_EQ(p.getParameterText(1), L"8.00dB");
}

TEST_F(PreampVariantsTest, CrunchRunsItsDiodeAndSaysSo)
{
    mivoPreampCrunch p;
    EXPECT_TRUE(p.diodeOn());
    EXPECT_EQ(p.getParameterText(10), L"Diode On");
    EXPECT_EQ(p.getParameterText(13), L"Depth On");
    EXPECT_EQ(p.getParameterText(15), L"Mid Scoop On");
    set(p, 10, 0.49f);
    // 0.49 is just under one half and already off, and the text has to change at the same point.
    EXPECT_FALSE(p.diodeOn());
    EXPECT_EQ(p.getParameterText(10), L"Diode Off");
    struct Case
    {
        // The drive knob is not linear in gain: half way gives 0.218, well below 0.266, the mean
        // of the two ends, so about three quarters of the rise lies in the upper half.
        float x, gain;
    } drive[] = {{0.0f, 0.17782794f}, {0.5f, 0.218209f}, {1.0f, 0.35452211f}};
    for (const auto& c : drive)
    {
        set(p, 11, c.x);
        EXPECT_NEAR(p.diodePreGain(), c.gain, 1e-6f) << c.x;
    }
}

TEST_F(PreampVariantsTest, ThresholdTubesOfCrunchAndMetal)
{
    mivoPreampCrunch crunch;
    set(crunch, 5, 0.0012f);
    // These voicings select tubes by range: 0.0012 counts as row 1, where mivoPreamp ignores
    // values between its codes.
    EXPECT_EQ(crunch.tubeA(), 1);
    EXPECT_EQ(crunch.getParameterText(5), L"Tube Type: 12AT7");
    mivoPreampMetal metal;
    set(metal, 0, 0.002f);
    set(metal, 0, 0.0049f); // past the last range: nothing
    EXPECT_EQ(metal.tubeA(), 2);
    // The text names the tube in use, not the stored 0.0049.
    EXPECT_EQ(metal.getParameterText(0), L"Tube Type: 12AU7");
    // The default 0.5 selects nothing and leaves the 12AX7 in use.
    EXPECT_EQ(mivoPreampMetal().getParameterText(1), L"Tube Type: 12AX7");
}

TEST_F(PreampVariantsTest, StageChoicesOfMetalBassGlassyAndBlues)
{
    mivoPreampMetal metal;
    EXPECT_EQ(metal.getParameterText(5), L"Tube Stage: 5");
    // Moving up a stage shifts the drive into the first curve: five stages give 24 dB here and six
    // give 30 dB.
    EXPECT_EQ(metal.stageGains().preA, 24.0f);
    EXPECT_EQ(metal.stageGains().postB, -2.0f);
    set(metal, 5, 0.6f);
    // 0.6 itself belongs to six stages. The value 0.39 below falls in the range for four.
    EXPECT_EQ(metal.getParameterText(5), L"Tube Stage: 6");
    EXPECT_EQ(metal.stageGains().preA, 30.0f);
    set(metal, 5, 0.39f);
    EXPECT_EQ(metal.getParameterText(5), L"Tube Stage: 4");

    mivoPreampBass bass;
    set(bass, 6, 0.001f);
    // The bass voicing uses codes in thousandths that start from one stage: 0.001 means two stages
    // and 0.003 means four.
    EXPECT_EQ(bass.getParameterText(6), L"Tube Stage: 2");
    // The stage gains belong to the voicing: two stages put -9 dB before the first curve here, but
    // -3 dB in Glassy.
    EXPECT_EQ(bass.stageGains().preA, -9.0f);
    set(bass, 6, 0.003f);
    EXPECT_EQ(bass.getParameterText(6), L"Tube Stage: 4");
    EXPECT_EQ(bass.stageGains().postB, 8.0f);

    mivoPreampBlues blues;
    EXPECT_EQ(blues.getParameterText(7), L"Tube Stage: 1");
    set(blues, 7, 0.5f);
    // One half is enough for the second stage, so Blues has a switch at this point rather than the
    // codes used by the bass voicing.
    EXPECT_EQ(blues.getParameterText(7), L"Tube Stage: 2");
    EXPECT_EQ(blues.stageGains().postB, 5.0f);
}

TEST_F(PreampVariantsTest, BluesCouplingCapacitorAndBrightBoost)
{
    mivoPreampBlues p;
    EXPECT_EQ(p.getParameterText(4), L"500pf");
    set(p, 4, 0.003f);
    // The capacitor is chosen by a code in thousandths, like the tubes: 0.003 selects entry 3 and
    // 0.001 entry 1.
    EXPECT_EQ(p.couplingCapacitor(), 3);
    EXPECT_EQ(p.getParameterText(4), L"0.1uf");
    set(p, 4, 0.001f);
    EXPECT_EQ(p.getParameterText(4), L"0.022uf");
    set(p, 6, 0.5f);
    EXPECT_FLOAT_EQ(p.brightShelfDb(), 3.0f);
    set(p, 5, 1.0f); // boost mode re-reads the amount at once
    // Boost makes the same amount of 0.5 count two and a half times as much, 7.5 dB instead of 3
    // dB. The amount knob is not touched again, so the mode change itself has to recompute the
    // shelf.
    EXPECT_FLOAT_EQ(p.brightShelfDb(), 7.5f);
    EXPECT_EQ(p.getParameterText(5), L"Boost");
    // The second tube sets both input blockers to half its range plus 5 Hz.
    set(p, 2, 0.002f);
    // The range for this tube is 345 Hz, as in mivoPreamp, so half of it plus 5 gives 177.5.
    EXPECT_FLOAT_EQ(p.lowCutHz(), 177.5f);
}

TEST_F(PreampVariantsTest, BassBlendsTheCleanInputAfterTheTubes)
{
    // Two equal blocks get the same input and differ only in the blend, so subtracting their
    // outputs removes the tube path and leaves the clean share.
    Probe<mivoPreampBass> dry, blended;
    set(blended, 11, 1.0f);
    for (int block = 0; block < 4; ++block)
    {
        const auto in = sine(256, 110.0f, 0.3f);
        const auto a = dry.run(in);
        const auto b = blended.run(in);
        // The difference has to equal the input from the very first sample, so the blend neither
        // glides in nor delays the clean signal.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(b[i] - a[i], in[i], 1e-6f) << i; // float rounding of one addition
    }
}

TEST_F(PreampVariantsTest, GainsGlideAtEachVoicingsPace)
{
    // Half the distance per block in most voicings, a tenth in Crunch, a twentieth in Metal.
    Probe<mivoPreampCrunch> crunch;
    crunch.run(std::vector<float>(32, 0.0f));
    // The gains start at 0, so one block leaves exactly the step fraction times the target. A
    // second block would add a tenth of the remainder and reach 0.19 of it.
    EXPECT_FLOAT_EQ(crunch.smoothedGains()[0], 0.1f * crunch.targetGains()[0]);
    Probe<mivoPreampMetal> metal;
    metal.run(std::vector<float>(32, 0.0f));
    EXPECT_FLOAT_EQ(metal.smoothedGains()[0], 0.05f * metal.targetGains()[0]);
}

TEST_F(PreampVariantsTest, EveryVoicingKeepsSilenceSilentAndLoudInputFinite)
{
    auto check = [](auto& p) {
        // Silence is checked first, on a fresh block with its defaults. After the loud part the
        // filters could still be ringing and the output would not be near zero.
        for (float y : p.run(std::vector<float>(300, 0.0f)))
            EXPECT_NEAR(y, 0.0f, 1e-6f);
        // Each knob goes to its end before the loud run, switches and selectors included, so they
        // are tried in one extreme combination.
        for (int i = 0; i < p.getNumParameters(); ++i)
            p.setParameter(i, 1.0f);
        for (int block = 0; block < 10; ++block)
            for (float y : p.run(sine(300, 330.0f, 1.0f)))
                ASSERT_TRUE(std::isfinite(y));
    };
    Probe<mivoPreampBlues> blues;
    Probe<mivoPreampBass> bass;
    Probe<mivoPreampCrunch> crunch;
    Probe<mivoPreampGlassy> glassy;
    Probe<mivoPreampMetal> metal;
    check(blues);
    check(bass);
    check(crunch);
    check(glassy);
    check(metal);
}
