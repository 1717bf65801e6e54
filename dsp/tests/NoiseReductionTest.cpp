// The noise reduction pedal (the amplifier gate's frame keyed by its own
// input), the hiss filter and the hum canceller: knob laws and texts, the
// band smoothing, gating levels, the comb's period and history.
#include "Common/NoiseGate/ThreeBandGate.h"
#include "DesignBlockTestSupport.h"
#include "DspTestSupport.h"
#include "ORBA/HumReduction/fxHumReduct.h"
#include "ORBA/NoiseGate/FxNoiseFilterBasic.h"
#include "ORBA/NoiseGate/fxISPDecimatorG.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace noise_reduction_test
{
namespace
{
using testsupport::uniformNoise;

double rms(const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}
} // namespace

using NoiseReduction = AmpBlockTest;

TEST_F(NoiseReduction, ThresholdRunsFromMinus100ToAboutMinus60Dbfs)
{
    struct Case
    {
        float knob, db;
        const wchar_t* text;
    } cases[] = {
        {0.0f, -100.0f, L"-70dB"},
        {0.01f, -99.85f, L"-69dB"},
        {1.0f, -60.05f, L"10dB"},
    };
    for (const auto& c : cases)
    {
        fxISPDecimatorG fx;
        fx.setParameter(fxISPDecimatorG::Threshold, c.knob);
        const float t = fx.core().band(ThreeBandGate::High).threshold;
        // The dB values are given to two decimals.
        EXPECT_NEAR(20.0 * std::log10(t), c.db, 0.01) << c.knob;
        EXPECT_EQ(fx.core().band(ThreeBandGate::Mid).threshold, t);
        EXPECT_EQ(fx.core().band(ThreeBandGate::Low).threshold, t);
        EXPECT_EQ(fx.getParameterText(0), c.text);
        // The value form of the text is the plain tenths text.
        EXPECT_EQ(static_cast<IFxCommon&>(fx).getParameterText(0, c.knob), (c.knob == 1.0f   ? L"10.0"
                                                                            : c.knob == 0.0f ? L"0.0"
                                                                                             : L"0.1"));
    }
    fxISPDecimatorG fresh;
    EXPECT_EQ(fresh.getNumParameters(), 1);
    EXPECT_FLOAT_EQ(fresh.getParameter(0), 0.01f);
}

TEST_F(NoiseReduction, EachBandOpensAndClosesAtOneRate)
{
    // 1/e of the gain after 2.0, 3.8 and 13.3 ms; the detectors use the rate in whole hertz.
    const double msToOneOverE[] = {1.989, 3.789, 13.263};
    fxISPDecimatorG fx, whole;
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        const auto& band = fx.core().band(static_cast<ThreeBandGate::Band>(b));
        EXPECT_EQ(band.openCoeff, band.closeCoeff);
        const double ms = -1000.0 / (std::log(1.0 - static_cast<double>(band.closeCoeff)) * 44100.0);
        // The coefficient is a float: relative precision about 1e-7 of c, far below 1e-3 ms.
        EXPECT_NEAR(ms, msToOneOverE[b], 1e-3) << b;
    }
    blocktest::changeRate(fx, 44100.7f);
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
        EXPECT_EQ(fx.core().band(static_cast<ThreeBandGate::Band>(b)).closeCoeff,
                  whole.core().band(static_cast<ThreeBandGate::Band>(b)).closeCoeff);
}

TEST_F(NoiseReduction, GatesBelowTheThresholdAndPassesAboveIt)
{
    struct Case
    {
        float knob, amplitude;
        bool passes;
    } cases[] = {
        {0.0f, 1e-4f, true},  // -80 dBFS against -100
        {0.0f, 1e-7f, false}, // -140 dBFS
        {1.0f, 1e-1f, true},  // -20 dBFS against -60
        {1.0f, 1e-4f, false}, // -80 dBFS
    };
    for (const auto& c : cases)
    {
        fxISPDecimatorG fx;
        fx.setParameter(fxISPDecimatorG::Threshold, c.knob);
        blocktest::switchOn(fx);
        // A 5 kHz tone keys all three bands (its low and mid shares lie 15-25 dB lower).
        const auto in = sine(44100, 5000.0f, c.amplitude);
        const auto out = blocktest::run(fx, in);
        const double ratio = rms(out, 22050) / rms(in, 22050);
        if (c.passes)
            EXPECT_GT(ratio, 0.8) << c.knob << " " << c.amplitude; // samples near the zero crossings pull a little
        else
            EXPECT_LT(ratio, 1e-3) << c.knob << " " << c.amplitude;
    }
}

TEST_F(NoiseReduction, OpenBandsKeyedByTheirOwnInputGiveTheInputBack)
{
    ThreeBandGate gate;
    gate.designSplitFilters(fxISPDecimatorG::kUpperSplitHz, fxISPDecimatorG::kLowerSplitHz);
    gate.setSumOrder(ThreeBandGate::SumOrder::HighMidLow);
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        auto& band = gate.band(static_cast<ThreeBandGate::Band>(b));
        band.threshold = 0.0f;
        band.openCoeff = band.closeCoeff = 0.01f;
        band.gain = 1.0f;
    }
    const auto original = uniformNoise(2048, 0.5f, 21);
    auto x = original;
    // Key, audio and output all one buffer, as the pedal runs it.
    gate.process(x.data(), x.data(), x.data(), 2048);
    // Three band differences of values below 1 re-added: a few float ulps.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(x[i], original[i], 1e-6f) << i;
}

TEST_F(NoiseReduction, NoiseFilterCornerFallsFrom5000To1500Hz)
{
    const struct
    {
        float knob, hz;
    } cases[] = {{0.0f, 5000.0f}, {0.6f, 2900.0f}, {1.0f, 1500.0f}};
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
        for (const auto& c : cases)
        {
            LibCommon::sampleRate = rate;
            Probe<FxNoiseFilterBasic> fx;
            fx.setParameter(FxNoiseFilterBasic::Amount, c.knob);
            EXPECT_FLOAT_EQ(fx.currentCorner(), c.hz);
            // The impulse response starts at b0 = 1 - exp(-2 pi fc / rate); float b0 gives the corner to 0.1 Hz.
            const auto out = fx.run(dsptest::impulse(4));
            EXPECT_NEAR(blocktest::corner(out[0], rate), c.hz, 0.1) << rate << " " << c.knob;
        }
    FxNoiseFilterBasic fresh;
    EXPECT_FLOAT_EQ(fresh.getParameter(0), 0.6f);
    EXPECT_FLOAT_EQ(fresh.currentCorner(), 2900.0f);
}

TEST_F(NoiseReduction, HumPeriodFollowsTheMainsKnobAndTheRate)
{
    const struct
    {
        float rate, knob, mains;
        int period, history;
    } cases[] = {
        {44100.0f, 1.0f, 60.0f, 735, 22050}, {44100.0f, 0.0f, 50.0f, 882, 22050},
        {44100.0f, 0.5f, 60.0f, 735, 22050}, {44100.0f, 0.4999f, 50.0f, 882, 22050},
        {48000.0f, 1.0f, 60.0f, 800, 24000}, {48000.0f, 0.0f, 50.0f, 960, 24000},
        {22050.0f, 1.0f, 60.0f, 367, 11025}, {96000.0f, 0.0f, 50.0f, 1920, 48000},
    };
    for (const auto& c : cases)
    {
        LibCommon::sampleRate = c.rate;
        fxHumReduct fx;
        fx.setParameter(fxHumReduct::MainsFrequency, c.knob);
        EXPECT_EQ(fx.mainsHz(), c.mains) << c.rate << " " << c.knob;
        EXPECT_EQ(fx.currentPeriod(), c.period) << c.rate << " " << c.knob;
        EXPECT_EQ(fx.historyLength(), c.history) << c.rate;
        const wchar_t* text = c.mains == 60.0f ? L"60Hz" : L"50Hz";
        EXPECT_EQ(fx.getParameterText(0), text);
        EXPECT_EQ(static_cast<IFxCommon&>(fx).getParameterText(0, c.knob), text);
    }
}

TEST_F(NoiseReduction, HumKnobsDefaultsTextsAndLists)
{
    fxHumReduct fx;
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_FLOAT_EQ(fx.getParameter(0), 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(1), 1.0f);
    EXPECT_FLOAT_EQ(fx.cancelCoefficient(), 0.6f);
    EXPECT_EQ(fx.getParameterTypeAndValueList(0), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(1), (IFxCommon::TypeAndValueList{0, {0.0f, 1.0f}}));
    fx.setParameter(fxHumReduct::Amount, 0.25f);
    EXPECT_FLOAT_EQ(fx.cancelCoefficient(), 0.15f);
    EXPECT_EQ(fx.getParameterText(1), L"2.5");
    EXPECT_EQ(fx.getParameterText(1, 0.7f), L"7.0");
}

TEST_F(NoiseReduction, HumCombSubtractsTheInputOfOnePeriodBefore)
{
    Probe<fxHumReduct> fx;
    const int period = fx.currentPeriod();
    const auto in = uniformNoise(4 * period, 0.5f, 22);
    const auto out = fx.run(in);
    // The history starts silent: the first period passes unchanged.
    for (int i = 0; i < period; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], in[static_cast<size_t>(i)]) << i;
    for (size_t i = static_cast<size_t>(period); i < in.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], in[i] - 0.6f * in[i - static_cast<size_t>(period)]) << i;

    // A mains tone and its harmonics keep 1 - 0.6 of their level.
    Probe<fxHumReduct> hum;
    std::vector<float> tone(8820);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 60.0 * i / 44100.0)
                                     + 0.2 * std::sin(2.0 * M_PI * 180.0 * i / 44100.0));
    const auto cancelled = hum.run(tone);
    // 735 samples are exactly one 60 Hz period at 44.1 kHz, so the comb's notch sits on the tone.
    EXPECT_NEAR(rms(cancelled, 1000) / rms(tone, 1000), 0.4, 1e-3);

    Probe<fxHumReduct> off;
    off.setParameter(fxHumReduct::Amount, 0.0f);
    EXPECT_EQ(off.run(in), in);
}

TEST_F(NoiseReduction, HumHistoryEmptiesOnARateChangeAndSurvivesAMainsChange)
{
    Probe<fxHumReduct> fx;
    const auto in = uniformNoise(3000, 0.5f, 23);
    fx.run(in);
    // A new mains frequency subtracts the input of its own period at once.
    fx.setParameter(fxHumReduct::MainsFrequency, 0.0f);
    const auto next = uniformNoise(1000, 0.5f, 24);
    const auto out = fx.run(next);
    for (size_t i = 0; i < next.size(); ++i)
    {
        const float earlier = i >= 882 ? next[i - 882] : in[in.size() + i - 882];
        ASSERT_FLOAT_EQ(out[i], next[i] - 0.6f * earlier) << i;
    }
    blocktest::changeRate(fx, 48000.0f);
    EXPECT_EQ(fx.currentPeriod(), 960);
    // The new rate starts from silence: its first period passes unchanged.
    const std::vector<float> head(next.begin(), next.begin() + 960);
    EXPECT_EQ(fx.run(head), head);
}
} // namespace noise_reduction_test
