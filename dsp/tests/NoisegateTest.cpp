// The amplifier noise gate: knob defaults and mappings, the band detectors'
// time constants, the sum-back of the three bands, and rate changes.
#include "Common/NoiseGate/NoisegateDesign.h"
#include "Common/NoiseGate/ThreeBandGate.h"
#include "Core/LibCommon.h"
#include "DspTestSupport.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"
#include "Lib/MultiChannelFx.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using dsptest::RateScope;

using testsupport::uniformNoise;
// Runs one block through an effect that is switched on and past its fade.
void runOn(IFxCommon& fx, std::vector<float>& in, std::vector<float>& key, std::vector<float>& out)
{
    // The effect takes arrays of channel pointers, so one-element arrays wrap the mono buffers.
    // They live on this stack frame and are valid only during the call.
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    float* keys[1] = {key.data()};
    IFxCommon::ProcessParam p;
    p.iChannels = 1;
    // The block length comes from the input alone, so key and output must hold at least as many
    // samples.
    p.iSamples = static_cast<int>(in.size());
    p.ppInputs = ins;
    p.ppOutputs = outs;
    p.ppSideChainInputs = keys;
    fx.process(p);
}
} // namespace

TEST(NoisegateDesign, ThresholdReferenceValues)
{
    // At knob 0 the mid threshold is half that of the outer bands; the two laws converge as the
    // knob rises and meet at 0.002497 at knob 1.
    struct Case
    {
        float knob, highAndLow, mid;
    } cases[] = {
        {0.0f, 0.00003f, 0.000015f},
        {0.06f, 0.0000886f, 0.0000740f},
        {1.0f, 0.002497f, 0.002497f},
    };
    for (const auto& c : cases)
    {
        const auto t = NoisegateDesign::thresholds(c.knob);
        // The reference values are printed to three or four significant digits.
        EXPECT_NEAR(t.highAndLow, c.highAndLow, 5e-7f) << c.knob;
        EXPECT_NEAR(t.mid, c.mid, 5e-7f) << c.knob;
    }
}

TEST(NoisegateDesign, OpeningCornersAtTheDefaultSpeed)
{
    const auto f = NoisegateDesign::openingCorners(0.16f);
    EXPECT_NEAR(f.high, 35.8f, 1e-4f);
    EXPECT_NEAR(f.mid, 18.7f, 1e-4f);
    EXPECT_NEAR(f.low, 5.7f, 1e-4f);
}

TEST(NoisegateDesign, DetectorsUseTheRateInWholeHertz)
{
    // Exact equality shows that the fraction of a hertz is dropped, not rounded: 44100.7 must act
    // as 44100, where rounding would give 44101.
    EXPECT_EQ(NoisegateDesign::closingCoefficient(0.1f, 44100.7f), NoisegateDesign::closingCoefficient(0.1f, 44100.0f));
    EXPECT_EQ(NoisegateDesign::openingCoefficient(35.8f, 44100.7f),
              NoisegateDesign::openingCoefficient(35.8f, 44100.0f));
    // Guards against the equalities above holding merely because the rate is ignored.
    EXPECT_NE(NoisegateDesign::closingCoefficient(0.1f, 44100.0f), NoisegateDesign::closingCoefficient(0.1f, 48000.0f));
}

TEST(fxMivoAmpNoisegate, DefaultsAndKnobRange)
{
    fxMivoAmpNoisegate gate;
    EXPECT_EQ(gate.getNumParameters(), 3);
    EXPECT_FLOAT_EQ(gate.getParameter(0), 0.06f);
    EXPECT_FLOAT_EQ(gate.getParameter(1), 0.16f);
    EXPECT_FLOAT_EQ(gate.getParameter(2), 0.0f);
    // Indices just past either end must be ignored on writing, and reading index 3 gives 0. Knob 0
    // is read again to show that the write to -1 did not land on it.
    gate.setParameter(3, 0.5f);
    gate.setParameter(-1, 0.5f);
    EXPECT_FLOAT_EQ(gate.getParameter(3), 0.0f);
    EXPECT_FLOAT_EQ(gate.getParameter(0), 0.06f);
    const auto t = NoisegateDesign::thresholds(0.06f);
    EXPECT_EQ(gate.core().band(ThreeBandGate::High).threshold, t.highAndLow);
    EXPECT_EQ(gate.core().band(ThreeBandGate::Mid).threshold, t.mid);
    EXPECT_EQ(gate.core().band(ThreeBandGate::Low).threshold, t.highAndLow);
    // A new gate starts fully closed, so nothing passes until a key has opened a band.
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
        EXPECT_EQ(gate.core().band(static_cast<ThreeBandGate::Band>(b)).gain, 0.0f);
}

TEST(ThreeBandGate, ClosedBandsDecayWithTheirTimeConstants)
{
    RateScope rate(44100.0f);
    // Indexed by the Band value below, so the order here must match the enumerators.
    const float seconds[] = {NoisegateDesign::kCloseSecondsHigh, NoisegateDesign::kCloseSecondsMid,
                             NoisegateDesign::kCloseSecondsLow};
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        ThreeBandGate gate;
        gate.designSplitFilters();
        // No silent key reaches this threshold, so the gain under test can only fall.
        for (int other = 0; other < ThreeBandGate::BandCount; ++other)
            gate.band(static_cast<ThreeBandGate::Band>(other)).threshold = 1.0e9f; // every band closed
        auto& band = gate.band(static_cast<ThreeBandGate::Band>(b));
        band.closeCoeff = NoisegateDesign::closingCoefficient(seconds[b], 44100.0f);
        band.gain = 1.0f;
        // Steps in one time constant, rounded to the nearest sample: a closing time of 0.1 s would
        // give 4410 steps at 44.1 kHz.
        const int n = static_cast<int>(seconds[b] * 44100.0f + 0.5f);
        // The audio and output vectors are copies of the zeroed key. Silent audio is enough
        // because only the gain is read afterwards.
        std::vector<float> key(static_cast<size_t>(n), 0.0f), audio(key), out(key);
        gate.process(key.data(), audio.data(), out.data(), n);
        // One time constant of decay leaves 1/e; float rounding over a few thousand steps stays far below 1e-3.
        EXPECT_NEAR(band.gain, std::exp(-1.0f), 1e-3f) << "band " << b;
    }
}

TEST(ThreeBandGate, KeyEqualToTheThresholdOpens)
{
    ThreeBandGate gate;
    gate.designSplitFilters();
    // A reference, so the gain read after processing is the one the gate has updated.
    auto& high = gate.band(ThreeBandGate::High);
    high.threshold = 0.0f; // a silent key sits exactly on it
    high.openCoeff = 0.5f;
    // A threshold above the silent key keeps the other two bands closed, which shows that each
    // band decides by its own threshold.
    gate.band(ThreeBandGate::Mid).threshold = 1.0f;
    gate.band(ThreeBandGate::Low).threshold = 1.0f;
    std::vector<float> key(4, 0.0f), audio(4, 0.0f), out(4, 0.0f);
    gate.process(key.data(), audio.data(), out.data(), 4);
    // The gain runs 0, 0.5, 0.75, 0.875, 0.9375; a strict comparison with the threshold would
    // leave it at 0.
    EXPECT_FLOAT_EQ(high.gain, 1.0f - 0.0625f); // four steps half-way towards 1
    EXPECT_EQ(gate.band(ThreeBandGate::Mid).gain, 0.0f);
}

TEST(ThreeBandGate, OpenBandsSumBackToTheInput)
{
    ThreeBandGate gate;
    gate.designSplitFilters();
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        auto& band = gate.band(static_cast<ThreeBandGate::Band>(b));
        // The key level cannot fall below 0, so no band closes, and a gain already at 1 has
        // nowhere further to open.
        band.threshold = 0.0f;
        band.openCoeff = 0.01f;
        band.gain = 1.0f;
    }
    auto audio = uniformNoise(2048, 0.5f, 3);
    // A key unrelated to the audio: any of it leaking into the output would break the match with
    // the input.
    auto key = uniformNoise(2048, 0.5f, 4);
    std::vector<float> out(audio.size());
    gate.process(key.data(), audio.data(), out.data(), 2048);
    // Three band differences of values below 1 re-added: a few float ulps.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], audio[i], 1e-6f) << i;
}

TEST(fxMivoAmpNoisegate, LoudKeyOpensAndSilentKeyMutes)
{
    RateScope rate(44100.0f);
    // Held through the interface, so the calls take the same virtual path a host of effects would
    // use.
    std::unique_ptr<IFxCommon> gate(new fxMivoAmpNoisegate());
    gate->powerOn(true);
    auto audio = uniformNoise(512, 0.5f, 5);
    // The output starts at 1, so an effect that wrote nothing would fail the silence check.
    std::vector<float> silentKey(512, 0.0f), out(512, 1.0f);
    // Gains start at 0: a silent key keeps the output silent.
    for (int block = 0; block < 4; ++block)
    {
        // Processing gets a writable input, so each block works on a copy and the reference stays
        // intact for the comparison.
        auto in = audio;
        runOn(*gate, in, silentKey, out);
    }
    for (float v : out)
        ASSERT_EQ(v, 0.0f);

    // A loud key opens all bands; after two seconds the output follows the input.
    auto loudKey = uniformNoise(512, 1.0f, 6);
    // 200 blocks of 512 are 102400 samples, about 2.3 s at 44.1 kHz, long enough for the slowest
    // band to settle.
    for (int block = 0; block < 200; ++block)
    {
        auto in = audio;
        runOn(*gate, in, loudKey, out);
    }
    // Only the last block is judged, as error energy over signal energy. Comparing sample by
    // sample works because the bands sum back without delay.
    double err = 0.0, ref = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        err += (out[i] - audio[i]) * (out[i] - audio[i]);
        ref += audio[i] * audio[i];
    }
    // Zero crossings of the key still pull the gains slightly below 1 (about -30 dB of difference).
    EXPECT_LT(err / ref, 1e-3);
}

TEST(fxMivoAmpNoisegate, StoredKnobHasNoAudibleEffect)
{
    fxMivoAmpNoisegate a, b;
    a.powerOn(true);
    b.powerOn(true);
    b.setParameter(2, 1.0f);
    EXPECT_FLOAT_EQ(b.getParameter(2), 1.0f);
    // Noise of amplitude 0.01 lies far above the default thresholds, which are below 0.0001, so
    // the bands open and the comparison is not between two silent outputs.
    auto key = uniformNoise(256, 0.01f, 7);
    std::vector<float> outA(256), outB(256);
    for (int block = 0; block < 20; ++block)
    {
        // The seed changes with the block, but both gates get the same samples, so exact equality
        // is a fair demand, even during the power fade.
        auto inA = uniformNoise(256, 0.3f, 8 + block), inB = inA;
        runOn(a, inA, key, outA);
        runOn(b, inB, key, outB);
        ASSERT_EQ(outA, outB);
    }
}

TEST(fxMivoAmpNoisegate, RateChangeRedesignsButKeepsTheGains)
{
    RateScope rate(44100.0f);
    fxMivoAmpNoisegate gate;
    // Knobs away from their defaults, so a redesign that fell back to default values would show up
    // in the comparison.
    gate.setParameter(0, 0.3f);
    gate.setParameter(1, 0.7f);
    gate.powerOn(true);
    auto key = uniformNoise(1024, 1.0f, 9);
    auto in = uniformNoise(1024, 0.3f, 10);
    std::vector<float> out(1024);
    for (int block = 0; block < 10; ++block)
        runOn(gate, in, key, out);
    const float gainBefore = gate.core().band(ThreeBandGate::High).gain;
    // With a gain of 0 the final check would also pass for a gate that had reset its gains.
    ASSERT_GT(gainBefore, 0.0f);

    // The rate has to be in place before the notification, which recomputes the coefficients from
    // it.
    gate.setSampleRate(48000.0f);
    gate.fxOnSampleRateChanged();
    // Built after the change and given no rate itself, so the comparison relies on the new rate
    // being shared between effects.
    fxMivoAmpNoisegate fresh;
    fresh.setParameter(0, 0.3f);
    fresh.setParameter(1, 0.7f);
    for (int b = 0; b < ThreeBandGate::BandCount; ++b)
    {
        const auto& moved = gate.core().band(static_cast<ThreeBandGate::Band>(b));
        const auto& built = fresh.core().band(static_cast<ThreeBandGate::Band>(b));
        EXPECT_EQ(moved.threshold, built.threshold);
        EXPECT_EQ(moved.closeCoeff, built.closeCoeff);
        EXPECT_EQ(moved.openCoeff, built.openCoeff);
    }
    // The gain is running state, not part of the design. Exact equality means the change neither
    // resets nor rescales it, so an open gate stays open.
    EXPECT_EQ(gate.core().band(ThreeBandGate::High).gain, gainBefore);
}

TEST(fxMivoAmpNoisegate, EachChannelIsKeyedByItsOwnSideChain)
{
    DSPLib::MultiChannelFx fx("mivo.noisegate");
    fx.setChannels(2);
    fx.powerOn(true);
    auto audio = uniformNoise(512, 0.5f, 11);
    auto loud = uniformNoise(512, 1.0f, 12);
    std::vector<float> silent(512, 0.0f), in0, in1, out0(512), out1(512);
    float* outs[2] = {out0.data(), out1.data()};
    // Both channels carry the same audio and differ only in their keys, so any difference in
    // output comes from the keying.
    float* keys[2] = {loud.data(), silent.data()};
    for (int block = 0; block < 50; ++block)
    {
        in0 = audio;
        in1 = audio;
        // The pointers are taken after the assignments because both vectors start empty and get
        // their storage in the first pass.
        float* ins[2] = {in0.data(), in1.data()};
        IFxCommon::ProcessParam p;
        p.iChannels = 2;
        p.iSamples = 512;
        p.ppInputs = ins;
        p.ppOutputs = outs;
        p.ppSideChainInputs = keys;
        fx.process(p);
    }
    float peak0 = 0.0f, peak1 = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        peak0 = std::max(peak0, std::fabs(out0[i]));
        peak1 = std::max(peak1, std::fabs(out1[i]));
    }
    EXPECT_GT(peak0, 0.3f);
    // Exactly 0, since a gain that starts at 0 and is never opened stays there; a shared or
    // swapped key would let sound through here.
    EXPECT_EQ(peak1, 0.0f);
}
