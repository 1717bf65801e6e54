/*
 * Drives the full guitar modelling block and its simple variant through their public calls:
 * envelope, estimate, correction filter, parameters, stored responses and complete measurements. A
 * measurement goes from plucked notes to a spectrum per step, then to an estimate held as the
 * pickup's measured response, and from there to a correction filter heard in play. The State
 * parameter moves the block between reset (0), input check (0.25), measurement (0.5), standby
 * (0.75) and play (1), and many checks depend on the order of those commands. The sample rate is
 * shared state, so a RateScope is set before a block whose result depends on it.
 */
#include "GuitarModelingTestSupport.h"
#include "ORBA2/GuitarModeling/fxGuitarModeling.h"
#include "ORBA2/GuitarModeling/fxGuitarModelingSimple.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace guitar_modeling_test
{
using Frame = GuitarModelingFrame;
using testsupport::RateScope;

float realtime(Frame& fx, int id)
{
    // The start value of -1 is none of the values the tests expect, so a read that leaves v
    // untouched also fails the caller's comparison.
    float v = -1.0f;
    EXPECT_TRUE(fx.getRealtimeData(id, &v, sizeof v));
    return v;
}

std::vector<float> response(float value)
{
    return std::vector<float>(Frame::kBins, value);
}

// Runs mono audio through the block in 512-sample blocks (stereo: the same twice).
void run(Frame& fx, const std::vector<float>& x, std::vector<float>* out = nullptr)
{
    // The buffers are reused for each block; the last block may be shorter, and iSamples then
    // keeps the block to the n fresh samples. Only the left output is collected, appended to
    // whatever out already holds.
    std::vector<float> l(512), r(512), ol(512), orr(512);
    for (size_t at = 0; at < x.size(); at += 512)
    {
        const int n = static_cast<int>(std::min<size_t>(512, x.size() - at));
        std::copy(x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(at) + n, l.begin());
        std::copy(l.begin(), l.begin() + n, r.begin());
        float* in[2] = {l.data(), r.data()};
        float* o[2] = {ol.data(), orr.data()};
        IFxCommon::ProcessParam p;
        p.iChannels = 2;
        p.iSamples = n;
        p.ppInputs = in;
        p.ppOutputs = o;
        fx.process(p);
        if (out != nullptr)
            out->insert(out->end(), ol.begin(), ol.begin() + n);
    }
}

struct GuitarModelingBlock : ::testing::Test
{
    // Members are built in declaration order, so the rate is in force before fx is constructed and
    // is restored only after fx is destroyed. Swapping the two would build the block at whatever
    // rate was set before.
    RateScope rate{44100.0f};
    fxGuitarModeling fx;
    GuitarModelingBlock() { fx.powerOn(true); }
};

// The envelope is the mean of a curve through the peaks and a curve through the valleys, and both
// ends count as peak and valley alike. A flat input therefore gives 0.5 * (3 + 3) = 3 at the ends
// and nothing between. The output starts at -1 to show that the zeros are really written.
TEST(GuitarModelingEnvelope, FlatSpectrumKeepsItsEndsAndIsZeroBetween)
{
    fxGuitarModeling fx;
    std::vector<float> out(Frame::kBins, -1.0f);
    const auto flat = response(3.0f);
    fx.PeakValleyEnv(flat.data(), out.data(), Frame::kBins);
    EXPECT_EQ(out.front(), 3.0f);
    EXPECT_EQ(out.back(), 3.0f);
    EXPECT_TRUE(std::all_of(out.begin() + 1, out.end() - 1, [](float v) { return v == 0.0f; }));

    // One peak and one valley; equal neighbours are neither.
    const float src[8] = {1.0f, 3.0f, 2.0f, 2.0f, 0.5f, 1.0f, 1.0f, 2.0f};
    float env[8];
    fx.PeakValleyEnv(src, env, 8);
    // Peaks: 0 (1), 1 (3), 7 (2) with nothing joined after index 1; valleys: 0 (1), 4 (0.5), 7 (2).
    const float peaks[8] = {1.0f, 3.0f, 0, 0, 0, 0, 0, 2.0f};
    // The valley curve falls in a straight line from 1 at index 0 to 0.5 at index 4, by 0.125 per
    // bin, and is not carried on to the end. At index 1 the envelope is thus 0.5 * (3 + 0.875) =
    // 1.9375, and at index 2 it is 0.5 * (0 + 0.75) = 0.375.
    const float valleys[8] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0, 0, 2.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(env[i], 0.5f * (peaks[i] + valleys[i])) << i;
}

TEST(GuitarModelingEstimate, ZeroEnvelopeWhereTheBandsMeetLeavesTheLowBinsUnscaled)
{
    fxGuitarModelingSimple fx;
    const auto flat = response(3.0f); // its envelopes are 0 between the ends
    // The simple variant has four steps, yet the first three spectra are enough for a direct call
    // to make the estimate. With step 1 left out, as in the next test, the call returns false and
    // leaves status and pickup mark alone.
    for (int s = 0; s < 3; ++s)
        fx.storeStepSpectrum(s, flat.data());
    ASSERT_TRUE(fx.EstimateUserResponse());
    EXPECT_EQ(fx.analysisStatus(), Frame::kStandby);
    const float* e = fx.estimate();
    EXPECT_EQ(e[0], 3.0f); // envelope 1 at bin 0, scaled by 1 twice
    EXPECT_TRUE(std::all_of(e + 1, e + Frame::kBins, [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(fx.pickupMeasured(0));
}

TEST(GuitarModelingEstimate, NothingHappensUnlessEveryEarlierStepIsDone)
{
    fxGuitarModelingSimple fx;
    const auto flat = response(3.0f);
    fx.storeStepSpectrum(0, flat.data());
    fx.storeStepSpectrum(2, flat.data());
    EXPECT_FALSE(fx.EstimateUserResponse());
    EXPECT_FALSE(fx.pickupMeasured(0));
    EXPECT_EQ(fx.analysisStatus(), Frame::kReset);
}

TEST_F(GuitarModelingBlock, CorrectionIsReferenceOverMeasuredAndOneAtOrBelowTheFloor)
{
    // A bin too small to divide by gets a correction of 1, so it is left as it is instead of being
    // boosted without limit. Bin 11 would otherwise divide by zero.
    auto measured = response(2.0f);
    measured[10] = 1e-5f;
    measured[11] = 0.0f;
    std::vector<float> out(Frame::kBins);
    fx.GetResponseDiff(measured.data(), out.data(), Frame::kBins);
    EXPECT_EQ(out[10], 1.0f);
    EXPECT_EQ(out[11], 1.0f);
    EXPECT_FLOAT_EQ(out[20], NeckTargetTable[0].response[20] / 2.0f);
}

TEST(GuitarModelingCorrection, TapCountFollowsTheRate)
{
    struct Case
    {
        float rate;
        int taps;
        int resampled;
    };
    // The 1024 taps designed for 44100 Hz are stretched by rate / 44100 and rounded: 1024 * 48000
    // / 44100 = 1114.6 gives 1115, and 32000 Hz gives 743. The filter itself has 1024 or 2048
    // taps, so at 48000 and 96000 Hz the resampled tail is cut off, while at 32000 Hz zeros fill
    // the rest. A resampled count of 0 means that no resampling took place.
    for (const Case c : {Case{44100.0f, 1024, 0}, Case{48000.0f, 1024, 1115}, Case{96000.0f, 2048, 2229},
                         Case{88200.0f, 2048, 2048}, Case{32000.0f, 1024, 743}})
    {
        RateScope scope(c.rate);
        fxGuitarModeling fx;
        ASSERT_TRUE(fx.setBinaryData(0, response(1.0f).data(), Frame::kResponseBytes));
        EXPECT_EQ(fx.tapCount(), c.taps) << c.rate;
        EXPECT_EQ(fx.resampledTaps(), c.resampled) << c.rate;
        EXPECT_EQ(fx.convolver(0).length(), c.taps) << c.rate;
        EXPECT_EQ(fx.convolver(1).length(), c.taps) << c.rate;
        // Beyond the resampled taps the filter holds zeros.
        if (c.resampled > 0 && c.resampled < c.taps)
        {
            EXPECT_EQ(fx.coefficients()[c.resampled], 0.0f) << c.rate;
        }
    }
}

TEST_F(GuitarModelingBlock, MeasuredResponseEqualToTheReferenceGivesAMinimumPhaseUnitFilter)
{
    // Measured equals reference, so the correction is 1 in every bin and the filter should do
    // almost nothing. The level of -10.22 dB becomes a factor of about 0.308.
    std::vector<float> ref(NeckTargetTable[0].response, NeckTargetTable[0].response + Frame::kBins);
    ASSERT_TRUE(fx.setBinaryData(0, ref.data(), Frame::kResponseBytes));
    EXPECT_EQ(fx.referenceWetGain(), 1.0f);
    EXPECT_NEAR(fx.referenceLevel(), std::pow(10.0f, -10.22f / 20.0f), 1e-6f);
    const float* h = fx.coefficients();
    // A unit correction made minimum phase: its energy at the start, its sum 1
    // (the design's DC gain, within the window's rounding).
    float sum = 0.0f;
    for (int i = 0; i < fx.tapCount(); ++i)
        sum += h[i];
    EXPECT_NEAR(sum, 1.0f, 0.01f);
    EXPECT_GT(std::fabs(h[0]), 0.5f);
}

TEST_F(GuitarModelingBlock, PickupAndGuitarSelection)
{
    // Pickup is read as a whole number, so 0.001 means pickup 0, whereas Guitar is read in
    // thousandths, so 0.007 means guitar 7 and 0.025 asks for one past the last, 19.
    fx.setParameter(Frame::Pickup, 2.0f);
    EXPECT_EQ(fx.referencePickup(), 2);
    fx.setParameter(Frame::Pickup, 0.001f);
    EXPECT_EQ(fx.referencePickup(), 0);
    fx.setParameter(Frame::Pickup, 5.0f); // no pickup: kept
    EXPECT_EQ(fx.referencePickup(), 0);

    fx.setParameter(Frame::Guitar, 0.007f);
    EXPECT_EQ(fx.referenceGuitar(), 7);
    const int builds = fx.correctionBuilds();
    fx.setParameter(Frame::Guitar, 0.025f); // no guitar: kept, but rebuilt
    EXPECT_EQ(fx.referenceGuitar(), 7);
    EXPECT_EQ(fx.correctionBuilds(), builds + 1);
}

TEST_F(GuitarModelingBlock, EnhanceSelectorTwoPicksTheEnhancedSet)
{
    fx.setParameter(Frame::Guitar, 0.0f);
    for (const float x : {0.0f, 0.001f, 0.002f})
    {
        // The selector is stored first and takes effect when play rebuilds the correction. Set 1
        // starts 15 values in (five bands of three), so the expected first gain changes from 2.22
        // to 1.33 and the level from -10.22 to -8.89 dB.
        fx.setParameter(Frame::NeckEnhance, x);
        fx.setParameter(Frame::State, 1.0f); // play rebuilds
        const int set = x == 0.002f ? 1 : 0;
        EXPECT_EQ(fx.referenceEqualiser()[0], NeckTargetTable[0].equaliser[15 * set]) << x;
        EXPECT_NEAR(fx.referenceLevel(), std::pow(10.0f, NeckTargetTable[0].levels[set] / 20.0f), 1e-6f) << x;
    }
}

TEST_F(GuitarModelingBlock, MeasureCommandInPlayLeavesPlayAndStepCommandsOutsideTheStepsAreStoredOnly)
{
    fx.setParameter(Frame::State, 1.0f);
    fx.setParameter(Frame::State, 0.5f);
    EXPECT_EQ(fx.analysisStatus(), Frame::kPlay);
    EXPECT_EQ(fx.getParameterText(Frame::State), L"Play");

    // Play does not give way to the measure command directly; the reset command in between is what
    // lets the measurement start.
    fx.setParameter(Frame::State, 0.0f);
    fx.setParameter(Frame::State, 0.5f);
    ASSERT_EQ(fx.analysisStatus(), Frame::kAnalysisOngoing);
    const auto spectrum = response(5.0f);
    // Marks step 6 as done while step 0 stays current. The invalid step 9 must leave that mark
    // alone; choosing step 6 through the parameter clears it, so that the step is measured afresh.
    fx.storeStepSpectrum(6, spectrum.data());
    fx.setParameter(Frame::Step, 0.9f); // step 9: none
    EXPECT_EQ(fx.currentStep(), 0);
    EXPECT_EQ(fx.getParameter(Frame::Step), 0.9f);
    EXPECT_TRUE(fx.stepDone(6));
    fx.setParameter(Frame::Step, 0.6f);
    EXPECT_EQ(fx.currentStep(), 6);
    EXPECT_FALSE(fx.stepDone(6));
    EXPECT_EQ(realtime(fx, 0), 6.0f);

    // A later step outside a measurement is ignored too.
    fx.setParameter(Frame::State, 0.75f);
    fx.setParameter(Frame::Step, 0.3f);
    EXPECT_EQ(fx.currentStep(), 6);
}

TEST_F(GuitarModelingBlock, BinaryDataMarksOnlyTheGivenPickup)
{
    const auto r = response(2.0f);
    ASSERT_TRUE(fx.setBinaryData(0, const_cast<float*>(r.data()), Frame::kResponseBytes));
    // Handing over a second pickup moves the measured mark to it. The first pickup's data stays in
    // memory, but getBinaryData refuses it because it goes by the mark.
    ASSERT_TRUE(fx.setBinaryData(1, const_cast<float*>(r.data()), Frame::kResponseBytes));
    EXPECT_FALSE(fx.pickupMeasured(0));
    EXPECT_TRUE(fx.pickupMeasured(1));
    std::vector<float> out(Frame::kBins);
    EXPECT_FALSE(fx.getBinaryData(0, out.data(), Frame::kResponseBytes));
    EXPECT_TRUE(fx.getBinaryData(1, out.data(), Frame::kResponseBytes));
    EXPECT_EQ(out[100], 2.0f);
    // The neck data is still held.
    EXPECT_EQ(fx.measuredResponse(0)[100], 2.0f);

    // Refused, nothing changed.
    EXPECT_FALSE(fx.setBinaryData(3, const_cast<float*>(r.data()), Frame::kResponseBytes));
    EXPECT_FALSE(fx.setBinaryData(0, const_cast<float*>(r.data()), Frame::kResponseBytes - 4));
    EXPECT_FALSE(fx.setBinaryData(0, nullptr, Frame::kResponseBytes));
    // A single NaN bin is enough to have the whole response refused, and the marks set by earlier
    // calls survive.
    auto bad = r;
    bad[7] = NAN;
    EXPECT_FALSE(fx.setBinaryData(0, bad.data(), Frame::kResponseBytes));
    EXPECT_TRUE(fx.pickupMeasured(1));
    EXPECT_FALSE(fx.pickupMeasured(0));
    EXPECT_EQ(fx.getBinaryDataSize(2), Frame::kResponseBytes);
    EXPECT_EQ(fx.getBinaryDataSize(3), 0);
}

TEST_F(GuitarModelingBlock, PowerSwitchKeepsRestoredResponsesTheResetCommandClearsThem)
{
    const auto r = response(2.0f);
    ASSERT_TRUE(fx.setBinaryData(0, const_cast<float*>(r.data()), Frame::kResponseBytes));
    fx.powerOn(false);
    // Audio runs after each switch so that anything the switch triggers inside process has
    // happened before the response is checked.
    run(fx, std::vector<float>(2048));
    fx.powerOn(true);
    run(fx, std::vector<float>(2048));
    EXPECT_TRUE(fx.pickupMeasured(0));
    fx.setParameter(Frame::State, 1.0f);
    EXPECT_FLOAT_EQ(fx.correction()[100], NeckTargetTable[0].response[100] / 2.0f);
    // Reset clears the data as well as the mark, unlike handing over another pickup, which clears
    // the mark alone.
    fx.setParameter(Frame::State, 0.0f);
    EXPECT_FALSE(fx.pickupMeasured(0));
    EXPECT_EQ(fx.measuredResponse(0)[100], 0.0f);
}

TEST_F(GuitarModelingBlock, Texts)
{
    EXPECT_EQ(fx.getParameterText(Frame::State), L"Reset");
    // Passing a value asks for its text without setting the parameter. State values need not be
    // exact: 0.3 and 0.7 give the names of the stages at 0.25 and 0.75.
    EXPECT_EQ(fx.getParameterText(Frame::State, 0.3f), L"Input Check");
    EXPECT_EQ(fx.getParameterText(Frame::State, 0.7f), L"Standby");
    EXPECT_EQ(fx.getParameterText(Frame::Guitar), L"Suhr Strat");
    EXPECT_EQ(fx.getParameterText(Frame::Guitar, 0.019f), L"Strat Dravik2");
    EXPECT_EQ(fx.getParameterText(Frame::Guitar, 0.02f), L"target error");
    EXPECT_EQ(fx.getParameterText(Frame::Pickup, 1.0f), L"Middle Pickup");
    EXPECT_EQ(fx.getParameterText(Frame::Pickup, 3.0f), L"pickup error");
    EXPECT_EQ(fx.getParameterText(Frame::Mix), L"100.0%");
    EXPECT_EQ(fx.getParameterText(Frame::UserPeak880), L"empty");
    EXPECT_EQ(fx.getParameterText(Frame::UserPeak880, 0.5f), L"5.0");
    EXPECT_EQ(fx.getParameterText(Frame::Step, 0.3f), L"Reset to fret 6");
    EXPECT_EQ(fx.getParameter(Frame::StoredOnly), 44100.0f);
    EXPECT_EQ(fx.getNumParameters(), 15);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Frame::Guitar).second.size(), 20u);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Frame::Step).second.size(), 7u);
    fxGuitarModelingSimple simple;
    EXPECT_EQ(simple.getParameterTypeAndValueList(Frame::Step).second.size(), 4u);
}

TEST(GuitarModelingSimple, ReportsLevelCheckPassedAndNoLevelClass)
{
    RateScope rate(44100.0f);
    fxGuitarModelingSimple fx;
    fx.powerOn(true);
    EXPECT_EQ(realtime(fx, 6), 1.0f);
    fx.setParameter(Frame::State, 0.25f);
    // The same amplitude of 0.5 fails the level check of the full block as too loud. Here the pass
    // flag is already 1 before any audio and must stay so, with the level class at 0.
    std::vector<float> loud(44100);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    std::vector<float> out;
    run(fx, loud, &out);
    EXPECT_EQ(realtime(fx, 6), 1.0f);
    EXPECT_EQ(realtime(fx, 2), 0.0f);
    // The input passes (after the power switch's fade-in).
    EXPECT_TRUE(std::equal(out.begin() + 1000, out.end(), loud.begin() + 1000));
}

TEST_F(GuitarModelingBlock, LevelCheckPassesAfterFourSecondsOfGoodLevelAndNotWhenTooLoud)
{
    struct Case
    {
        float amplitude;
        float pass;
    };
    for (const Case c : {Case{0.05f, 1.0f}, Case{0.5f, 0.0f}})
    {
        // Both cases use the same block, so sending the input check command again must restart the
        // check: the pass flag left by the first case has to fall back to 0 for the loud one.
        fx.setParameter(Frame::State, 0.25f);
        std::vector<float> x(44100 * 8);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = c.amplitude * static_cast<float>(std::sin(2.0 * M_PI * 330.0 * static_cast<double>(i) / 44100.0));
        run(fx, x);
        EXPECT_EQ(realtime(fx, 6), c.pass) << c.amplitude;
        EXPECT_EQ(realtime(fx, 2), c.pass == 1.0f ? 2.0f : 3.0f) << c.amplitude;
    }
}

TEST(GuitarModelingMeasurement, PluckedStepsMakeTheEstimateThenPlayRunsTheCorrection)
{
    RateScope rate(44100.0f);
    auto fx = std::make_unique<fxGuitarModelingSimple>();
    fx->powerOn(true);
    fx->setParameter(Frame::State, 0.25f);
    fx->setParameter(Frame::State, 0.5f);
    // The step command has to follow the measure command, since outside a measurement it would
    // only be stored.
    fx->setParameter(Frame::Step, 0.0f);
    ASSERT_EQ(fx->analysisStatus(), Frame::kAnalysisOngoing);
    // Each step: a short silence, six notes half a second apart, the last
    // ringing through the 2 s countdown.
    for (int s = 0; s < fx->stepCount(); ++s)
    {
        // The notes start at 0.3, 0.8 and so on up to 2.8 s, and the sixth starts the countdown.
        // Three seconds of ringing after it outlast the 2 s countdown, so each pass completes one
        // step and the block moves on by itself.
        const auto starts = guitarmodelingtest::evenStarts(44100.0, 0.3, 0.5, 6);
        const long end = starts.back() + 3 * 44100;
        run(*fx, guitarmodelingtest::plucks(44100.0, starts, end, end));
        if (s + 1 < fx->stepCount())
        {
            EXPECT_EQ(realtime(*fx, 0), static_cast<float>(s + 1)) << s;
        }
    }
    EXPECT_EQ(fx->analysisStatus(), Frame::kStandby);
    EXPECT_EQ(fx->currentStep(), 0);
    EXPECT_TRUE(fx->pickupMeasured(0));
    EXPECT_EQ(realtime(*fx, 5), 1.0f);
    const float* m = fx->measuredResponse(0);
    EXPECT_TRUE(std::all_of(m, m + Frame::kBins - 1, [](float v) { return std::isfinite(v); }));
    // The estimate leaves the last bin at zero, where the correction falls back to 1. Bins 15 and
    // 16, like 63 and 64, lie on either side of a join between bands, and equal values there show
    // that the bands were scaled to meet.
    EXPECT_EQ(m[Frame::kBins - 1], 0.0f);
    EXPECT_FLOAT_EQ(m[15], m[16]);
    EXPECT_FLOAT_EQ(m[63], m[64]);

    fx->setParameter(Frame::State, 1.0f);
    ASSERT_EQ(fx->analysisStatus(), Frame::kPlay);
    std::vector<float> x(44100), out;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.1f * static_cast<float>(std::sin(0.03 * static_cast<double>(i)));
    run(*fx, x, &out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_NE(out, x); // the correction sounds
}

TEST(GuitarModelingMeasurement, LastStepWithAnEarlierOneMissingGoesBackToIt)
{
    RateScope rate(44100.0f);
    fxGuitarModelingSimple fx;
    fx.powerOn(true);
    // Without this block of silence the pending reset would strike during the measurement below
    // and undo the choice of the last step.
    run(fx, std::vector<float>(512)); // the power switch resets the step
    fx.setParameter(Frame::State, 0.5f);
    fx.setParameter(Frame::Step, 0.3f); // straight to the last step
    const auto starts = guitarmodelingtest::evenStarts(44100.0, 0.3, 0.5, 6);
    const long end = starts.back() + 3 * 44100;
    run(fx, guitarmodelingtest::plucks(44100.0, starts, end, end));
    // Step 3 completes, but steps 0 to 2 have no spectrum, so no estimate is made: the block stays
    // in measurement and returns to the first missing step.
    EXPECT_EQ(fx.analysisStatus(), Frame::kAnalysisOngoing);
    EXPECT_TRUE(fx.stepDone(3));
    EXPECT_EQ(fx.currentStep(), 0);
    EXPECT_FALSE(fx.pickupMeasured(0));
}
} // namespace guitar_modeling_test
