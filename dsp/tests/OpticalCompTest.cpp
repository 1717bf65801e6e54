// The optical compressors (LA2A and BBE models): mode and peak reduction,
// compression knob, pad, texts and type lists, the LA2A meters.
#include "CompressorTestSupport.h"
#include "Core/LibCommon.h"
#include "ORBA/Compressor/fxBBEOpticalComp.h"
#include "ORBA/Compressor/fxLA2AComp.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace optical_comp_test
{
using comptest::reading;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;

TEST(LA2AComp, ModeAndPeakReductionSetThresholdAndRatio)
{
    fxLA2AComp fx;
    // The defaults lie halfway between the compress-mode ends tested below: threshold between 0
    // and -40 dB, ratio between 1 and 3.
    EXPECT_FLOAT_EQ(fx.gainLaw().threshold(), -20.0f);
    EXPECT_FLOAT_EQ(fx.gainLaw().ratioValue(), 2.0f);
    EXPECT_FLOAT_EQ(fx.outputTarget(), 1.0f);
    struct Case
    {
        // Mode switches at 0.5: with no peak reduction, 0.49 gives a ratio of 1 and 0.5 gives 90.
        // The threshold follows the reduction alone, while the ratio depends on both knobs.
        float mode, reduction, threshold, ratio;
    } cases[] = {
        {1.0f, 1.0f, -40.0f, 100.0f}, {0.0f, 1.0f, -40.0f, 3.0f}, {0.5f, 0.0f, 0.0f, 90.0f},
        {0.49f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // This order puts the new reduction in under the previous case's mode. In the second case
        // the ratio is still the limiter's 100 at this point, and setting Mode has to bring it to
        // 3.
        fx.setParameter(fxLA2AComp::PeakReduction, c.reduction);
        fx.setParameter(fxLA2AComp::Mode, c.mode); // re-applies the peak reduction
        EXPECT_FLOAT_EQ(fx.gainLaw().threshold(), c.threshold) << c.mode << " " << c.reduction;
        EXPECT_FLOAT_EQ(fx.gainLaw().ratioValue(), c.ratio) << c.mode << " " << c.reduction;
    }
    // A factor of 10 is +20 dB. The target is read, not the gliding gain, so no audio has to run
    // first.
    fx.setParameter(fxLA2AComp::Gain, 1.0f);
    EXPECT_FLOAT_EQ(fx.outputTarget(), 10.0f);
}

TEST(LA2AComp, TextsTypeListsAndMeterChoice)
{
    fxLA2AComp fx;
    struct Case
    {
        int knob;
        float x;
        const wchar_t* text;
        // -1 marks a row that leaves the meter choice unchecked.
        int meter;
    } cases[] = {
        {fxLA2AComp::Mode, 0.0f, L"COMPRESS", -1},   {fxLA2AComp::Mode, 0.5f, L"LIMIT", -1},
        {fxLA2AComp::Gain, 0.25f, L"25", -1},         {fxLA2AComp::PeakReduction, 1.0f, L"100", -1},
        {fxLA2AComp::MeterSelection, 0.0f, L"Output +10", 0},
        {fxLA2AComp::MeterSelection, 0.3f, L"GR", 1}, // 0.3f lies above 0.3 once widened
        {fxLA2AComp::MeterSelection, 0.5f, L"GR", 1},
        {fxLA2AComp::MeterSelection, 1.0f, L"Output +4", 2},
    };
    for (const auto& c : cases)
    {
        // The passed value is tried before the knob is set, so the text must come from the
        // argument. The second check, after setParameter, reads the stored value.
        EXPECT_EQ(fx.getParameterText(c.knob, c.x), c.text) << c.knob << " " << c.x;
        fx.setParameter(c.knob, c.x);
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
        if (c.meter >= 0)
        {
            EXPECT_EQ(fx.meterChoice(), c.meter) << c.x;
        }
    }
    // Index 4 lies past the last knob: a passed value still gets the plain tenths text, and the
    // stored value reads as 0.
    EXPECT_EQ(fx.getParameterText(4, 0.3f), L"3.0");
    EXPECT_EQ(fx.getParameterText(4), L"0.0");
    // One row per knob index, in index order. The two-position list goes with type 1, the
    // three-position list with type 2, and type 0 marks the continuous knobs. A new knob needs its
    // own row, or the loop below reads past the end of the array.
    const std::pair<int, std::vector<float>> lists[] = {
        {1, {0.0f, 1.0f}}, {0, {0.0f, 1.0f}}, {0, {0.0f, 1.0f}}, {2, {0.0f, 0.5f, 1.0f}}};
    for (int i = 0; i < fxLA2AComp::Count; ++i)
        EXPECT_EQ(fx.getParameterTypeAndValueList(i), lists[i]) << i;
}

TEST(LA2AComp, NoReductionBelowTheThresholdAndTheSelectorChangesNoSample)
{
    RateScope rate(44100.0f);
    // The two pedals differ only in the meter selector. Both get the same blocks in the same
    // order, because their gains carry over from one run to the next, so the outputs can be
    // compared for exact equality.
    fxLA2AComp a, b;
    b.setParameter(fxLA2AComp::MeterSelection, 1.0f);
    switchOn(a);
    switchOn(b);
    const auto quiet = testsupport::uniformNoise(8192, 0.05f, 9); // below -26 dB, T = -20 dB
    const auto outA = run(a, quiet);
    EXPECT_EQ(outA, run(b, quiet));
    // Has to be read before the loud block, which pulls the gain below 1.
    EXPECT_EQ(a.gainLaw().lastGain(), 1.0f);
    for (size_t i = 0; i < quiet.size(); ++i)
        ASSERT_NEAR(outA[i], quiet[i], 1e-6f); // output gain 1 after its glide
    // Peaks near 0 dB lie about 20 dB above the threshold, so this repeats the comparison while
    // the compressor is working.
    const auto loud = testsupport::uniformNoise(8192, 1.0f, 10);
    EXPECT_EQ(run(a, loud), run(b, loud));
    EXPECT_LT(a.gainLaw().lastGain(), 1.0f);
}

TEST(LA2AComp, OutputMeterUpdatesEveryWindowAndReadsTwoScales)
{
    RateScope rate(44100.0f);
    fxLA2AComp fx;
    // The two scales subtract 10 and 4 dB from the same level, so a meter at 0 dB reads -10 and
    // -4.
    EXPECT_EQ(reading(fx, fxLA2AComp::OutputPlus10), -10.0f); // meter 0 dB before any window
    EXPECT_EQ(reading(fx, fxLA2AComp::OutputPlus4), -4.0f);
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
    switchOn(fx, 4096);
    // Each 2206-sample cycle closes one window.
    const int before = fx.outputMeter().samplesInWindow();
    run(fx, comptest::constant(2206, 0.0f));
    EXPECT_EQ(fx.outputMeter().samplesInWindow(), before);

    fx.setParameter(fxLA2AComp::Gain, 0.5f); // +10 dB: both scales above their floor
    run(fx, testsupport::uniformNoise(44100, 0.5f, 4));
    const float plus10 = reading(fx, fxLA2AComp::OutputPlus10);
    const float plus4 = reading(fx, fxLA2AComp::OutputPlus4);
    // The 6 dB gap between the scales holds only while neither is held at the -20 floor. A level
    // of -15 dB would read -20 and -19, a gap of 1.
    EXPECT_GT(plus10, -20.0f);
    EXPECT_NEAR(plus4 - plus10, 6.0f, 1e-5f);

    // Four seconds of silence take the level below both scales, so both stop at the same floor and
    // the gap disappears.
    run(fx, comptest::constant(44100 * 4, 0.0f));
    EXPECT_EQ(reading(fx, fxLA2AComp::OutputPlus10), -20.0f);
    EXPECT_EQ(reading(fx, fxLA2AComp::OutputPlus4), -20.0f);
    // No audio runs between these readings. Each has to be finite, and the one after them must
    // show 0 dB, as silence calls for no gain reduction.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(std::isfinite(reading(fx, fxLA2AComp::ReductionMeter)));
    EXPECT_NEAR(reading(fx, fxLA2AComp::ReductionMeter), 0.0f, 1e-3f);
}

TEST(BBEOpticalComp, CompressionKnobSetsThresholdAndRatio)
{
    fxBBEOpticalComp fx;
    struct Case
    {
        // The expected ratios are rounded to printedStep, so the tolerance is half of it: 0.05
        // around 316.2, 0.005 around 23.71. The threshold runs straight from 0 to -36 dB, but the
        // middle ratio sits near the geometric mean of the ends, sqrt(1.78 * 316.2) = 23.7, far
        // from their average of 159.
        float x, threshold, ratio, printedStep;
    } cases[] = {{0.0f, 0.0f, 1.78f, 0.01f}, {1.0f, -36.0f, 316.2f, 0.1f}, {0.5f, -18.0f, 23.71f, 0.01f}};
    for (const auto& c : cases)
    {
        fx.setParameter(fxBBEOpticalComp::Compression, c.x);
        EXPECT_FLOAT_EQ(fx.compressor().gainLaw().threshold(), c.threshold) << c.x;
        EXPECT_NEAR(fx.compressor().gainLaw().ratioValue(), c.ratio, c.printedStep / 2.0f) << c.x;
    }
    // The pad switches at 0.5. These texts come from the passed value, and the knob itself is not
    // moved.
    EXPECT_EQ(fx.getParameterText(fxBBEOpticalComp::InputPad, 0.5f), L"-15dB");
    EXPECT_EQ(fx.getParameterText(fxBBEOpticalComp::InputPad, 0.4f), L"0dB");
    EXPECT_EQ(fx.getParameterText(fxBBEOpticalComp::OutputLevel), L"5.0");
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxBBEOpticalComp::InputPad).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxBBEOpticalComp::Compression).first, 0);
}

TEST(BBEOpticalComp, PadLowersTheSignalFifteenDecibels)
{
    RateScope rate(44100.0f);
    fxBBEOpticalComp plain, padded;
    for (fxBBEOpticalComp* fx : {&plain, &padded})
    {
        // The ratio is 1.78 even at this end of the knob, so only the threshold keeps the
        // compressor idle. If it worked, the quieter padded signal would be reduced less and the
        // outputs would no longer differ by a fixed factor.
        fx->setParameter(fxBBEOpticalComp::Compression, 0.0f); // T = 0 dB: no reduction below full scale
        switchOn(*fx);
    }
    // Set after the start-up run, yet the comparison begins at sample 0, so the pad has to act at
    // once and not glide in.
    padded.setParameter(fxBBEOpticalComp::InputPad, 1.0f);
    // 10^(-15/20) is 0.1778 to four places.
    EXPECT_EQ(padded.padFactor(), 0.1778f);
    const auto in = testsupport::uniformNoise(4096, 0.5f, 2);
    const auto a = run(plain, in), b = run(padded, in);
    // The padded output is compared with the plain output, not with the input, so the gain both
    // pedals share cancels out.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(b[i], 0.1778f * a[i], 1e-6f) << i;
}
} // namespace optical_comp_test
