// The Keeley, bass and rack compressors on the shared hard-knee loop: knob
// mappings, clamping, texts and type lists, the rack meters, and rate changes.
#include "CompressorTestSupport.h"
#include "Core/LibCommon.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "ORBA/Compressor/FxBassComp.h"
#include "ORBA/Compressor/FxCompRack.h"
#include "ORBA/Compressor/fxKeeleyComp.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pedal_comp_test
{
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;

// The attack cases sit at both ends and the middle of the knob. 0.5 gives 4.96 ms, far below the
// 51 ms a straight line between 1.04 and 101 would give, so a linear mapping fails here.
TEST(KeeleyComp, DefaultsAndAttackCurve)
{
    // Set before the effect is built, so its constructor already sees 44.1 kHz.
    RateScope rate(44100.0f);
    fxKeeleyComp fx;
    EXPECT_NEAR(fx.compressor().gainLaw().threshold(), -24.28f, 0.005f); // printed to two decimals
    EXPECT_NEAR(fx.attackSeconds() * 1000.0f, 1.24f, 0.005f);
    EXPECT_FLOAT_EQ(fx.inputGain(), 1.0f);
    EXPECT_EQ(fx.compressor().gainLaw().ratioValue(), 5.0f);
    // 16.2 dB of make-up as a linear factor, 10^0.81 or about 6.46.
    EXPECT_NEAR(fx.compressor().outputTarget(), std::pow(10.0f, 16.2f / 20.0f), 1e-4f);
    EXPECT_NEAR(fx.outputTaper().targetGain(), 0.508f, 0.0005f);
    struct Case
    {
        // printedStep is the last printed digit's size. Half of it is the rounding error allowed:
        // 0.005 ms around 4.96, but 0.5 ms around 101.
        float x, ms, printedStep;
    } attacks[] = {{0.0f, 1.04f, 0.01f}, {0.5f, 4.96f, 0.01f}, {1.0f, 101.0f, 1.0f}};
    for (const auto& c : attacks)
    {
        fx.setParameter(fxKeeleyComp::Attack, c.x);
        EXPECT_NEAR(fx.attackSeconds() * 1000.0f, c.ms, c.printedStep / 2.0f) << c.x;
    }
    EXPECT_EQ(fx.getParameterText(fxKeeleyComp::Threshold), L"6.0");
    EXPECT_EQ(fx.getNumParameters(), 4);
}

// The release is a fixed 0.25 s, so its per-sample share must be worked out again for each rate.
// Exact equality holds only while the detector gets its shares from envelopeCoefficient with these
// same times.
TEST(KeeleyComp, ReleaseFollowsTheRate)
{
    fxKeeleyComp fx;
    for (float r : {22050.0f, 96000.0f, 48000.0f})
    {
        RateScope rate(r);
        // The rate scope changes the rate only; this call makes the effect pick it up.
        fx.fxOnSampleRateChanged();
        EXPECT_EQ(fx.compressor().detector().releaseShare(), envelopeCoefficient(0.25f, r)) << r;
        EXPECT_EQ(fx.compressor().detector().attackShare(), envelopeCoefficient(fx.attackSeconds(), r)) << r;
    }
}

TEST(BassComp, CompressionKnobIsClampedAndStoredClamped)
{
    FxBassComp fx;
    EXPECT_EQ(fx.compressor().gainLaw().ratioValue(), 5.0f);
    EXPECT_EQ(fx.compressor().gainLaw().threshold(), -25.0f);
    struct Case
    {
        // One knob moves both values in straight lines: ratio 1 + 4x and threshold 6 - 31x dB. At
        // 0.5 that is 3 and 6 - 15.5 = -9.5; 1.5 is held at 1 and gives 5 and -25.
        float x, stored, ratio, threshold;
    } cases[] = {{1.5f, 1.0f, 5.0f, -25.0f}, {-0.5f, 0.0f, 1.0f, 6.0f}, {0.0f, 0.0f, 1.0f, 6.0f}, {0.5f, 0.5f, 3.0f, -9.5f}};
    for (const auto& c : cases)
    {
        fx.setParameter(FxBassComp::Compression, c.x);
        EXPECT_EQ(fx.getParameter(FxBassComp::Compression), c.stored) << c.x;
        EXPECT_FLOAT_EQ(fx.compressor().gainLaw().ratioValue(), c.ratio) << c.x;
        EXPECT_FLOAT_EQ(fx.compressor().gainLaw().threshold(), c.threshold) << c.x;
    }
    // The knob still holds 0.5 from the last case, and the text shows ten times that.
    EXPECT_EQ(fx.getParameterText(FxBassComp::Compression), L"5.0");
    EXPECT_EQ(fx.getParameterText(FxBassComp::OutputGain), L"0.0dB");
    fx.setParameter(FxBassComp::OutputGain, 1.0f);
    EXPECT_EQ(fx.getParameterText(FxBassComp::OutputGain), L"15.0dB");
    // The text follows the value passed in, 15 dB * 0.5, although the knob itself stands at 1.
    EXPECT_EQ(fx.getParameterText(FxBassComp::OutputGain, 0.5f), L"7.5dB");
    // Index 2 lies past the two knobs: the write is dropped and the read gives 0.
    fx.setParameter(2, 0.5f);
    EXPECT_EQ(fx.getParameter(2), 0.0f);
}

TEST(CompRack, RatioSelectorAndTexts)
{
    FxCompRack fx;
    EXPECT_EQ(fx.compressor().gainLaw().ratioValue(), 4.0f);
    EXPECT_NEAR(fx.attackSeconds(), 0.0401f, 1e-7f);
    EXPECT_NEAR(fx.releaseSeconds(), 0.575f, 1e-6f);
    EXPECT_FLOAT_EQ(fx.compressor().gainLaw().threshold(), -12.0f);
    struct Ratio
    {
        // The selector codes are steps of 0.001, not positions spread over 0 to 1. The top one
        // reads "ALL" but is an ordinary ratio of 50 in the gain law.
        float x, ratio;
        const wchar_t* text;
    } ratios[] = {{0.0f, 1.0f, L"1"},    {0.001f, 4.0f, L"4"},   {0.002f, 8.0f, L"8"},
                  {0.003f, 12.0f, L"12"}, {0.004f, 20.0f, L"20"}, {0.005f, 50.0f, L"ALL"}};
    for (const auto& c : ratios)
    {
        fx.setParameter(FxCompRack::Ratio, c.x);
        EXPECT_EQ(fx.compressor().gainLaw().ratioValue(), c.ratio) << c.x;
        EXPECT_EQ(fx.getParameterText(FxCompRack::Ratio), c.text) << c.x;
    }
    struct Text
    {
        // Threshold is 60 * (x - 1) dB: 0.9 gives -6 and 0.5 gives -30. The decimal is dropped at
        // -30, and the minus sign stays at zero.
        int knob;
        float x;
        const wchar_t* text;
    } texts[] = {
        {FxCompRack::Threshold, 1.0f, L"-0.0dB"}, {FxCompRack::Threshold, 0.9f, L"-6.0dB"},
        {FxCompRack::Threshold, 0.5f, L"-30dB"},  {FxCompRack::Attack, 1.0f, L"9.0"},
        {FxCompRack::Release, 0.5f, L"5.0"},      {FxCompRack::InputGain, 0.5f, L"5.0"},
        {FxCompRack::MeterSelection, 0.0f, L"Preamp"}, {FxCompRack::MeterSelection, 0.1f, L"GR"},
        {FxCompRack::MeterSelection, 0.2f, L"Output"},
    };
    for (const auto& c : texts)
    {
        // Asked by value before the knob is set, then from the stored knob, so both overloads must
        // agree.
        EXPECT_EQ(fx.getParameterText(c.knob, c.x), c.text) << c.knob << " " << c.x;
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
    }
    // Relies on the table ending with MeterSelection at 0.2, the third choice counted from 0.
    EXPECT_EQ(fx.meterChoice(), 2);
    EXPECT_EQ(fx.getParameterText(7), L"");
    EXPECT_EQ(fx.getParameterText(7, 0.5f), L"");
    // The listed values must match the codes in the ratio table above. The leading number is 1
    // here, 2 for the meter selector and 0 for a continuous knob.
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxCompRack::Ratio),
              (IFxCommon::TypeAndValueList{1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxCompRack::MeterSelection),
              (IFxCommon::TypeAndValueList{2, {0.0f, 0.1f, 0.2f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxCompRack::Threshold).first, 0);
}

TEST(CompRack, AttackAndReleaseFollowTheRate)
{
    FxCompRack fx;
    fx.setParameter(FxCompRack::Attack, 0.0f);
    fx.setParameter(FxCompRack::Release, 1.0f);
    EXPECT_NEAR(fx.attackSeconds(), 0.08f, 1e-7f);
    EXPECT_NEAR(fx.releaseSeconds(), 0.05f, 1e-7f);
    // The rate changes after the knobs are set, so the times in seconds must survive while the
    // shares are recalculated.
    RateScope rate(96000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.compressor().detector().attackShare(), envelopeCoefficient(fx.attackSeconds(), 96000.0));
    EXPECT_EQ(fx.compressor().detector().releaseShare(), envelopeCoefficient(fx.releaseSeconds(), 96000.0));
}

TEST(CompRack, MetersOverWindows)
{
    RateScope rate(44100.0f);
    FxCompRack fx;
    // Each meter delivers one 4-byte float; an unknown id has size 0.
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(fx.realtimeDataSize(id), 4);
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
    EXPECT_EQ(reading(fx, FxCompRack::InputMeter), 0.0f); // no window closed yet
    switchOn(fx, 4096); // the second block runs more than one window
    // A silent window reads -20 on both level meters; no reduction.
    EXPECT_EQ(reading(fx, FxCompRack::InputMeter), -20.0f);
    EXPECT_EQ(reading(fx, FxCompRack::OutputMeter), -20.0f);
    EXPECT_EQ(reading(fx, FxCompRack::ReductionMeter), 0.0f);
    // Full scale: the input reads 0 dB (input gain 0 dB), the reduction the loop's gain.
    run(fx, comptest::constant(2206 * 4, 1.0f));
    EXPECT_NEAR(reading(fx, FxCompRack::InputMeter), 0.0f, 1e-4f);
    const float reduction = reading(fx, FxCompRack::ReductionMeter);
    EXPECT_NEAR(reduction, 20.0f * std::log10(fx.compressor().gainLaw().lastGain()), 1e-5f);
    // Rules out a loop that never reduces, which would pass the comparison above with 0 dB on both
    // sides. At 4:1 over a -12 dB threshold, full scale settles towards -9 dB.
    EXPECT_LT(reduction, -5.0f);
    EXPECT_EQ(fx.getCurrentReducedGain(), 20.0f * std::log10(fx.compressor().gainLaw().lastGain()));
}

TEST(HardKneeCompressors, GainStaysOneBelowTheThreshold)
{
    RateScope rate(44100.0f);
    fxKeeleyComp keeley;
    FxBassComp bass;
    FxCompRack rack;
    // Kept in the same order as the effects below, since one index picks both the loop and the
    // effect that drives it.
    const HardKneeCompressor* loops[] = {&keeley.compressor(), &bass.compressor(), &rack.compressor()};
    IFxCommon* effects[] = {&keeley, &bass, &rack};
    // -40 dB peaks: below -24.3 (Keeley, input 0 dB), -25 (bass) and -12 dB (rack).
    const auto quiet = testsupport::uniformNoise(8192, 0.01f, 8);
    for (int i = 0; i < 3; ++i)
    {
        switchOn(*effects[i]);
        const auto out = run(*effects[i], quiet);
        // Exactly 1, not nearly: below the knee the gain law must leave the signal's level alone.
        EXPECT_EQ(loops[i]->gainLaw().lastGain(), 1.0f) << i;
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
        // The same instance then gets full-scale noise, which shows that the unity gain came from
        // the quiet level and not from an idle loop.
        const auto loud = run(*effects[i], testsupport::uniformNoise(8192, 1.0f, 9));
        EXPECT_LT(loops[i]->gainLaw().lastGain(), 1.0f) << i;
    }
}
} // namespace pedal_comp_test
