// The three-band gate's one pass over the key split, the band gains and the
// audio split, against the pass-per-stage form it replaced (kept here): the
// same samples and band gains to the bit for every split, band mix and sum
// order, at every rate, any block length, keyed by its own input or by
// another signal, in place, and with settings moving while playing.
#include "Common/NoiseGate/ThreeBandGate.h"
#include "Core/BlockChunk.h"
#include "DspTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace three_band_gate_one_pass_test
{
using Gate = ThreeBandGate;

// The gate as it ran before: one pass per stage.
struct PassPerStage
{
    // The key is split by one-pole filters in either mode, while the audio uses one of two filter
    // pairs, chosen by split. Their memory carries over from block to block, so the blocks must
    // arrive in order and without gaps.
    FiltOnePole keyUpper, keyLower, audioUpper, audioLower;
    FiltBiquad audioUpperBiquad, audioLowerBiquad;
    Gate::BandState bands[Gate::BandCount];
    Gate::AudioSplit split = Gate::AudioSplit::OnePole;
    Gate::BandMix mix = Gate::BandMix::AllBands;
    Gate::SumOrder order = Gate::SumOrder::LowMidThenHigh;

    // Must run while the test's rate scope is active, and before the first process(). Both audio
    // pairs are designed whatever split says, and the biquads get room for blocks of up to
    // kMaxChunkSamples.
    void design()
    {
        keyUpper.setLPF(Gate::kUpperSplitHz);
        keyLower.setLPF(Gate::kLowerSplitHz);
        audioUpper.setLPF(Gate::kUpperSplitHz);
        audioLower.setLPF(Gate::kLowerSplitHz);
        audioUpperBiquad.setLP(0.0f, Gate::kUpperSplitHz, 0.7f);
        audioLowerBiquad.setLP(0.0f, Gate::kLowerSplitHz, 0.7f);
        audioUpperBiquad.reserveBlock(kMaxChunkSamples);
        audioLowerBiquad.reserveBlock(kMaxChunkSamples);
    }

    // Works in place: each buffer enters holding a band's key samples and leaves holding that
    // band's gain for each sample.
    void trackGains(float* const* bandSamples, int n)
    {
        float keep[3], follow[3], closeStep[3], open[3], threshold[3], g[3];
        for (int b = 0; b < 3; ++b)
        {
            // These factors are rounded once, ahead of the loop. Writing the same formula in
            // another form could round differently and break the bit-for-bit comparison.
            keep[b] = 1.0f - bands[b].closeCoeff;
            follow[b] = 1.0f - bands[b].openCoeff;
            closeStep[b] = bands[b].closeCoeff * bands[b].closeLevel;
            open[b] = bands[b].openCoeff;
            threshold[b] = bands[b].threshold;
            g[b] = bands[b].gain;
        }
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < 3; ++b)
            {
                float* samples = bandSamples[b];
                const float level = samples[i] < 0.0f ? -samples[i] : samples[i];
                // Below the threshold the gain moves towards closeLevel by the share closeCoeff,
                // otherwise towards 1 by openCoeff; a level equal to the threshold opens. With
                // openCoeff 0.002, a gain of 0 becomes 0.002 and then 0.003996.
                if (level < threshold[b])
                    g[b] = keep[b] * g[b] + closeStep[b];
                else
                    g[b] = follow[b] * g[b] + open[b];
                samples[i] = g[b];
            }
        // A gain that has decayed below 1e-20 is stored as zero, which keeps it from sinking into
        // denormal numbers. This happens only at the end of a block, so block boundaries can
        // affect the bits.
        for (int b = 0; b < 3; ++b)
            bands[b].gain = g[b] < 1.0e-20f ? 0.0f : g[b];
    }

    void process(const float* key, const float* audio, float* out, int n)
    {
        std::vector<float> high(n), mid(n), low(n), belowUpper(n), belowLower(n);
        // For now high holds the key below the upper split and low the key below the lower one.
        // Mid must be taken as their difference before the second loop overwrites high with the
        // part above the upper split.
        FiltOnePole::processPair(keyUpper, keyLower, key, high.data(), low.data(), n);
        for (int i = 0; i < n; ++i)
            mid[i] = high[i] - low[i];
        for (int i = 0; i < n; ++i)
            high[i] = key[i] - high[i];
        // This order ties the settings to the bands: bands[0] steers high, bands[1] mid and
        // bands[2] low.
        float* const gains[3] = {high.data(), mid.data(), low.data()};
        trackGains(gains, n);
        if (split == Gate::AudioSplit::Biquad)
        {
            audioUpperBiquad.vDSP_process(audio, belowUpper.data(), n);
            audioLowerBiquad.vDSP_process(audio, belowLower.data(), n);
        }
        else
            FiltOnePole::processPair(audioUpper, audioLower, audio, belowUpper.data(), belowLower.data(), n);
        for (int i = 0; i < n; ++i)
        {
            // The bands are x - d, d - e and e, which add back up to x, so with all gains at 1 the
            // input returns apart from rounding.
            const float x = audio[i], d = belowUpper[i], e = belowLower[i];
            // Only the part above the upper split is gated here and everything below passes at
            // full level. The sum order plays no part, though the mid and low gains are still
            // tracked.
            if (mix == Gate::BandMix::HighOnly)
                out[i] = d + (x - d) * high[i];
            else if (order == Gate::SumOrder::HighMidLow)
                out[i] = (x - d) * high[i] + (d - e) * mid[i] + e * low[i];
            else
            {
                // Float addition depends on its order, so low and mid are added first and high
                // last; the sum in the branch above can differ in its last bits.
                const float gatedHigh = (x - d) * high[i];
                float gatedMid = (d - e) * mid[i];
                gatedMid = low[i] * e + gatedMid;
                out[i] = gatedMid + gatedHigh;
            }
        }
    }
};

struct Variant
{
    Gate::AudioSplit split;
    Gate::BandMix mix;
    Gate::SumOrder order;
    bool ownKey;  // keyed by its own input
    bool inPlace; // out is the audio buffer
};

// Noise in bursts with quiet gaps, so every band opens and closes often.
std::vector<float> bursts(int n, unsigned seed)
{
    std::vector<float> x = testsupport::uniformNoise(n, 1.0f, seed);
    // Of every three stretches of 700 samples the first is quiet. Its factor of 1e-4 is a tenth of
    // the lowest threshold set in setBands(), so the gates close there.
    for (int i = 0; i < n; ++i)
        x[i] *= (i / 700) % 3 == 0 ? 1.0e-4f : 0.3f;
    return x;
}

void setBands(Gate::BandState* bands, float speed, float closeLevel)
{
    const float thresholds[] = {0.002f, 0.001f, 0.0015f};
    for (int b = 0; b < Gate::BandCount; ++b)
    {
        bands[b].threshold = thresholds[b];
        bands[b].openCoeff = speed * static_cast<float>(b + 1);
        bands[b].closeCoeff = 0.5f * speed;
        bands[b].closeLevel = closeLevel;
    }
}

// Compares the stored bytes, so 0.0 and -0.0 count as different, which == would not notice.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ThreeBandGateOnePass, SameSamplesAsThePassPerStageForm)
{
    const Variant variants[] = {
        {Gate::AudioSplit::OnePole, Gate::BandMix::AllBands, Gate::SumOrder::LowMidThenHigh, true, false},
        {Gate::AudioSplit::OnePole, Gate::BandMix::AllBands, Gate::SumOrder::HighMidLow, false, true},
        {Gate::AudioSplit::OnePole, Gate::BandMix::HighOnly, Gate::SumOrder::LowMidThenHigh, true, true},
        {Gate::AudioSplit::Biquad, Gate::BandMix::AllBands, Gate::SumOrder::LowMidThenHigh, false, false},
        {Gate::AudioSplit::Biquad, Gate::BandMix::HighOnly, Gate::SumOrder::HighMidLow, true, true},
    };
    // One round of nine blocks covers 1006 samples and mixes single samples, odd lengths and long
    // blocks.
    const int lengths[] = {1, 2, 3, 7, 64, 255, 512, 129, 33};
    for (float rate : dsptest::kSixRates)
        for (const Variant& v : variants)
        {
            // The scope must come before both designs, so that the two sets of filters are made
            // for the same rate.
            testsupport::RateScope scope(rate);
            Gate gate;
            gate.setAudioSplit(v.split);
            gate.setBandMix(v.mix);
            gate.setSumOrder(v.order);
            gate.designSplitFilters();
            PassPerStage reference;
            reference.split = v.split;
            reference.mix = v.mix;
            reference.order = v.order;
            reference.design();
            setBands(reference.bands, 0.002f, 0.0f);
            for (int b = 0; b < Gate::BandCount; ++b)
                gate.band(static_cast<Gate::Band>(b)) = reference.bands[b];

            // Half a second of signal. At 44100 Hz that is 22050 samples, and the change at block
            // 60 comes at sample 6368.
            const int total = static_cast<int>(rate / 2.0f);
            const std::vector<float> audio = bursts(total, 7u);
            const std::vector<float> otherKey = bursts(total, 11u);
            std::vector<float> out(audio.size()), expected(audio.size());
            int at = 0;
            for (int k = 0; at < total; ++k)
            {
                if (k == 60)
                {
                    // Settings move while playing: faster, closing to a level.
                    setBands(reference.bands, 0.01f, 0.25f);
                    for (int b = 0; b < Gate::BandCount; ++b)
                    {
                        // The assignment below copies the whole band state, gain included, so the
                        // running gain is saved first and put back. The checks after the previous
                        // block have already shown both gains to be equal.
                        const float gain = gate.band(static_cast<Gate::Band>(b)).gain;
                        gate.band(static_cast<Gate::Band>(b)) = reference.bands[b];
                        gate.band(static_cast<Gate::Band>(b)).gain = gain;
                        reference.bands[b].gain = gain;
                    }
                }
                // The last block is cut short so that the run ends exactly at total.
                const int n = std::min(lengths[k % 9], total - at);
                const float* a = audio.data() + at;
                const float* key = v.ownKey ? a : otherKey.data() + at;
                reference.process(key, a, expected.data() + at, n);
                float* o = out.data() + at;
                if (v.inPlace)
                {
                    // The gate gets one buffer as audio and output, and as key too when it keys
                    // itself, so it must read each sample before writing over it. The reference
                    // still reads the untouched audio.
                    std::copy(a, a + n, o);
                    gate.process(v.ownKey ? o : key, o, o, n);
                }
                else
                    gate.process(key, a, o, n);
                at += n;
                // Checking the gains after each block names the first block where the two part;
                // the samples are compared once the run is over.
                for (int b = 0; b < Gate::BandCount; ++b)
                    ASSERT_TRUE(sameBits(gate.band(static_cast<Gate::Band>(b)).gain, reference.bands[b].gain))
                        << "rate " << rate << " band " << b << " block " << k;
            }
            for (int i = 0; i < total; ++i)
                ASSERT_TRUE(sameBits(out[i], expected[i]))
                    << "rate " << rate << " split " << static_cast<int>(v.split) << " mix " << static_cast<int>(v.mix)
                    << " at " << i << ": " << out[i] << " vs " << expected[i];
        }
}
} // namespace three_band_gate_one_pass_test
