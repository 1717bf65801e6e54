// The three-band noise gates "Noisegate", "NoisegateBrann" and
// "ORBA.NoiseGate" / "TRV.NoiseGate": the knob laws, what keys each gate, the
// closing level, the speeds per band, Brann's two modes and rate changes.
#include "Common/NoiseGate/NoisegateFrame.h"
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Misc/fxNoisegate.h"
#include "Fx/Misc/fxNoisegateBrann.h"
#include "ORBA/NoiseGate/fxNoisegateBasic.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace three_band_noisegates_test
{
using dsptest::peakFrom;
using dsptest::RateScope;

// One block of channel 0; a null key passes no side chain at all.
std::vector<float> run(IFxCommon& fx, std::vector<float> in, std::vector<float>* key)
{
    std::vector<float> out(in.size(), 0.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    float* keys[1] = {key != nullptr ? key->data() : nullptr};
    IFxCommon::ProcessParam p{1, static_cast<int>(in.size()), ins, outs, key != nullptr ? keys : nullptr};
    fx.process(p);
    return out;
}

// Switched on and past the power fade, keyed by `key` all along.
template <typename Gate>
std::unique_ptr<Gate> switchedOn()
{
    auto fx = std::make_unique<Gate>();
    fx->powerOn(true);
    std::vector<float> silence(1024, 0.0f);
    for (int b = 0; b < 2; ++b)
        run(*fx, silence, &silence);
    return fx;
}

TEST(ThreeBandGateVariants, OpenBandsSumBackWhateverTheSplitAndMix)
{
    RateScope rate(44100.0f);
    using Split = ThreeBandGate::AudioSplit;
    using Mix = ThreeBandGate::BandMix;
    for (Split split : {Split::OnePole, Split::Biquad})
        for (Mix mix : {Mix::AllBands, Mix::HighOnly})
        {
            ThreeBandGate gate;
            gate.setAudioSplit(split);
            gate.setBandMix(mix);
            gate.designSplitFilters(1000.0f, 300.0f);
            for (int b = 0; b < ThreeBandGate::BandCount; ++b)
                gate.band(static_cast<ThreeBandGate::Band>(b)).gain = 1.0f;
            const auto audio = testsupport::uniformNoise(2048, 0.5f, 9);
            std::vector<float> out(audio.size());
            gate.process(audio.data(), audio.data(), out.data(), 2048);
            // Band differences of values below 1 re-added: a few float ulps.
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], audio[i], 2e-6f) << static_cast<int>(split) << static_cast<int>(mix) << " " << i;
        }
}

TEST(ThreeBandGateVariants, AClosedBandSettlesAtItsClosingLevel)
{
    ThreeBandGate gate;
    gate.designSplitFilters(1000.0f, 300.0f);
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        auto& band = gate.band(static_cast<ThreeBandGate::Band>(b));
        band.threshold = 1.0f; // a silent key keeps every band below it
        band.closeCoeff = 0.01f;
        band.closeLevel = 0.1f;
        band.gain = 1.0f;
    }
    std::vector<float> key(4096, 0.0f), audio(4096, 0.25f), out(4096);
    gate.process(key.data(), audio.data(), out.data(), 4096);
    // The float recursion stops where a 1 % step rounds away: within about
    // half an ulp / 0.01 (4e-7) of the level.
    EXPECT_NEAR(gate.band(ThreeBandGate::High).gain, 0.1f, 2e-6f);
    EXPECT_NEAR(gate.band(ThreeBandGate::Low).gain, 0.1f, 2e-6f);
    EXPECT_NEAR(out.back(), 0.025f, 1e-6f);
}

TEST(NoisegateFrame, ThresholdAndCoefficientLaws)
{
    struct ThresholdCase
    {
        float knob, t;
    } thresholds[] = {
        {0.0f, 0.0001f}, {0.01f, 0.00010911f}, {0.3f, 0.00045226f}, {0.5f, 0.00081098f}, {1.0f, 0.0024971f},
    };
    // The reference values carry five significant digits.
    for (const auto& c : thresholds)
        EXPECT_NEAR(NoisegateFrame::threshold(c.knob), c.t, c.t * 5e-5f) << c.knob;
    EXPECT_NEAR(NoisegateFrame::coefficient(15.0f, 44100.0f), 0.0021349f, 1e-7f);
    EXPECT_NEAR(NoisegateFrame::coefficient(145.0f, 44100.0f), 0.020447f, 1e-6f);
}

TEST(NoisegateFrame, TablesAndTexts)
{
    RateScope rate(44100.0f);
    fxNoisegate first;
    fxNoisegateBrann brann;
    fxNoisegateBasic basic;
    EXPECT_EQ(first.getNumParameters(), 3);
    EXPECT_EQ(brann.getNumParameters(), 3);
    EXPECT_EQ(basic.getNumParameters(), 4);
    EXPECT_FLOAT_EQ(first.getParameter(fxNoisegate::Threshold), 0.3f);
    EXPECT_FLOAT_EQ(first.getParameter(fxNoisegate::ResponseSpeed), 0.16f);
    EXPECT_FLOAT_EQ(brann.getParameter(fxNoisegateBrann::Mode), 0.4f);
    EXPECT_FLOAT_EQ(basic.getParameter(fxNoisegateBasic::Threshold), 0.01f);
    EXPECT_FLOAT_EQ(basic.getParameter(fxNoisegateBasic::Mode), 1.0f);

    EXPECT_EQ(brann.getParameterText(fxNoisegateBrann::Mode), L"MUTE");
    EXPECT_FALSE(brann.reducing());
    brann.setParameter(fxNoisegateBrann::Mode, 0.5f);
    EXPECT_EQ(brann.getParameterText(fxNoisegateBrann::Mode), L"REDUC");
    EXPECT_TRUE(brann.reducing()) << "what the player reads is what plays";
    EXPECT_EQ(brann.getParameterText(fxNoisegateBrann::Mode, 0.9f), L"9.0") << "the value form keeps the default";

    EXPECT_EQ(basic.getParameterText(fxNoisegateBasic::Mode), L"MUTE");
    EXPECT_EQ(basic.getParameterText(fxNoisegateBasic::Mode, 0.0f), L"REDUC");
    EXPECT_EQ(basic.getParameterTypeAndValueList(fxNoisegateBasic::Mode).first, 1);
    EXPECT_EQ(basic.getParameterTypeAndValueList(fxNoisegateBasic::Threshold).first, 0);
    EXPECT_EQ(first.getParameterText(fxNoisegate::StoredOnly), L"0.0");
}

TEST(NoisegateFrame, SpeedsPerBandAndDirection)
{
    RateScope rate(44100.0f);
    fxNoisegate first;
    fxNoisegateBasic basic;
    basic.setParameter(fxNoisegateBasic::OpeningSpeed, 0.0f);
    basic.setParameter(fxNoisegateBasic::ClosingSpeed, 1.0f);
    const float hz[] = {15.0f, 7.0f, 2.0f}; // high, mid, low at speed 0
    const float firstHz[] = {130.0f * 0.16f + 15.0f, 70.0f * 0.16f + 7.0f, 20.0f * 0.16f + 2.0f};
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        const auto band = static_cast<ThreeBandGate::Band>(b);
        EXPECT_EQ(basic.core().band(band).openCoeff, NoisegateFrame::coefficient(hz[b], 44100.0f)) << b;
        EXPECT_EQ(basic.core().band(band).closeCoeff, NoisegateFrame::coefficient(145.0f, 44100.0f)) << b;
        EXPECT_EQ(first.core().band(band).openCoeff, NoisegateFrame::coefficient(firstHz[b], 44100.0f)) << b;
        EXPECT_EQ(first.core().band(band).closeCoeff, first.core().band(band).openCoeff) << b;
    }
    // After a rate change the knobs act at the new rate.
    LibCommon::sampleRate = 48000.0f;
    basic.onSampleRateChanged();
    EXPECT_EQ(basic.core().band(ThreeBandGate::Low).openCoeff, NoisegateFrame::coefficient(2.0f, 48000.0f));
    EXPECT_EQ(basic.core().band(ThreeBandGate::High).closeCoeff, NoisegateFrame::coefficient(145.0f, 48000.0f));
}

TEST(NoisegateFrame, QuietInputClosesToTheModesLevel)
{
    RateScope rate(44100.0f);
    struct Case
    {
        float mode, level;
    } cases[] = {{1.0f, 0.0f}, {0.0f, 0.1f}};
    for (const auto& c : cases)
    {
        auto gate = switchedOn<fxNoisegateBasic>();
        gate->setParameter(fxNoisegateBasic::Mode, c.mode);
        // Loud first, so every band is open when the input falls quiet.
        run(*gate, testsupport::uniformNoise(44100, 0.5f, 2), nullptr);
        const auto quiet = testsupport::uniformNoise(44100, 2e-5f, 3); // below -80 dBFS
        const auto out = run(*gate, quiet, nullptr);
        // The closing corner is 106 Hz at 0.7: a quarter second settles far below the 1e-4 allowed.
        for (size_t i = 22050; i < out.size(); ++i)
            ASSERT_NEAR(out[i], c.level * quiet[i], 1e-4f * 2e-5f) << "mode " << c.mode << " at " << i;
    }
}

TEST(NoisegateFrame, FirstGenerationGatesKeyOnTheSideChain)
{
    RateScope rate(44100.0f);
    const auto loud = testsupport::uniformNoise(8192, 0.5f, 4);
    std::vector<float> silentKey(loud.size(), 0.0f);
    auto first = switchedOn<fxNoisegate>();
    auto brann = switchedOn<fxNoisegateBrann>();
    // A silent key keeps the gates shut whatever plays: every gain stays at 0.
    EXPECT_EQ(peakFrom(run(*first, loud, &silentKey), 0), 0.0f);
    EXPECT_EQ(peakFrom(run(*brann, loud, &silentKey), 0), 0.0f);
    // A loud key opens them.
    auto key = loud;
    EXPECT_GT(peakFrom(run(*first, loud, &key), 4096), 0.3f);
    // Without a side chain the input keys the gate.
    auto unkeyed = switchedOn<fxNoisegate>();
    EXPECT_GT(peakFrom(run(*unkeyed, loud, nullptr), 4096), 0.3f);
}

TEST(NoisegateFrame, BrannReduceModeGatesOnlyAboveTheUpperSplit)
{
    RateScope rate(44100.0f);
    const int n = 22050;
    std::vector<float> silentKey(static_cast<size_t>(n), 0.0f);
    const auto low = dsptest::sine(n, 100.0, 44100.0, 0.5f);
    const auto high = dsptest::sine(n, 6000.0, 44100.0, 0.5f);
    auto brann = switchedOn<fxNoisegateBrann>();
    brann->setParameter(fxNoisegateBrann::Mode, 0.6f);
    ASSERT_TRUE(brann->reducing());
    // 100 Hz lies below both low-passes' corners: it passes within a few percent.
    EXPECT_NEAR(peakFrom(run(*brann, low, &silentKey), n / 2), 0.5f, 0.03f);
    // 6 kHz is gated, and what leaks under the split's low-pass is low-passed again.
    EXPECT_LT(peakFrom(run(*brann, high, &silentKey), n / 2), 0.01f);
    // At its default the mode mutes every band.
    brann->setParameter(fxNoisegateBrann::Mode, 0.4f);
    EXPECT_EQ(peakFrom(run(*brann, low, &silentKey), 0), 0.0f);
}
TEST(NoisegateFrame, BrannOutputLowPassFollowsTheRate)
{
    // In the reduce mode with a silent key the output is the split's low band
    // through the 1000 Hz one-pole; a 1000 Hz tone comes out at the same level
    // before and after a rate change.
    RateScope rate(44100.0f);
    auto brann = switchedOn<fxNoisegateBrann>();
    brann->setParameter(fxNoisegateBrann::Mode, 1.0f);
    float level[2] = {};
    const float rates[] = {44100.0f, 96000.0f};
    for (int k = 0; k < 2; ++k)
    {
        if (k > 0)
        {
            LibCommon::sampleRate = rates[k];
            brann->onSampleRateChanged();
        }
        const int n = static_cast<int>(rates[k]);
        std::vector<float> silentKey(static_cast<size_t>(n), 0.0f);
        level[k] = peakFrom(run(*brann, dsptest::sine(n, 1000.0, rates[k]), &silentKey), static_cast<size_t>(n / 2));
    }
    // A pole left at 44.1 kHz's value would put the corner near 2.2 kHz at 96 kHz: about 2 dB louder.
    EXPECT_NEAR(level[1], level[0], 0.03f);
}

TEST(NoisegateFrame, StoredOnlyKnobChangesNoSample)
{
    RateScope rate(44100.0f);
    const auto in = testsupport::uniformNoise(4096, 0.3f, 12);
    auto key = in;
    auto plain = switchedOn<fxNoisegate>();
    auto moved = switchedOn<fxNoisegate>();
    moved->setParameter(fxNoisegate::StoredOnly, 0.9f);
    EXPECT_FLOAT_EQ(moved->getParameter(fxNoisegate::StoredOnly), 0.9f);
    EXPECT_EQ(run(*moved, in, &key), run(*plain, in, &key));
}
} // namespace three_band_noisegates_test
