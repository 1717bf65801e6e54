#include "Fx/Misc/ThreeBandGate.h"

#include "Core/VectorOps.h"

namespace
{
// Gains this small are inaudible; clearing them keeps the decay out of the
// slow subnormal range during long silences.
constexpr float kGainFloor = 1.0e-20f;
constexpr float kBiquadSplitQ = 0.7f;
} // namespace

void ThreeBandGate::designSplitFilters(float upperHz, float lowerHz)
{
    keyUpperLowPass.setLPF(upperHz);
    keyLowerLowPass.setLPF(lowerHz);
    audioUpperLowPass.setLPF(upperHz);
    audioLowerLowPass.setLPF(lowerHz);
    if (audioSplit == AudioSplit::Biquad)
    {
        audioUpperBiquad.setLP(0.0f, upperHz, kBiquadSplitQ);
        audioLowerBiquad.setLP(0.0f, lowerHz, kBiquadSplitQ);
    }
}

void ThreeBandGate::trackGains(float* const* bandSamples, int n)
{
    // The bands' recursions are independent: run side by side, each one's
    // latency overlaps the others'. Every band takes the same steps as alone.
    float keep[BandCount], follow[BandCount], closeStep[BandCount], open[BandCount], threshold[BandCount],
        g[BandCount];
    for (int b = 0; b < BandCount; ++b)
    {
        const BandState& state = bands[b];
        keep[b] = 1.0f - state.closeCoeff;
        follow[b] = 1.0f - state.openCoeff;
        // 0 for a band that closes fully: keep g + 0 is keep g to the bit.
        closeStep[b] = state.closeCoeff * state.closeLevel;
        open[b] = state.openCoeff;
        threshold[b] = state.threshold;
        g[b] = state.gain;
    }
    for (int i = 0; i < n; ++i)
    {
        for (int b = 0; b < BandCount; ++b)
        {
            float* samples = bandSamples[b];
            const float level = samples[i] < 0.0f ? -samples[i] : samples[i];
            if (level < threshold[b])
                g[b] = keep[b] * g[b] + closeStep[b];
            else
                g[b] = follow[b] * g[b] + open[b];
            samples[i] = g[b];
        }
    }
    for (int b = 0; b < BandCount; ++b)
        bands[b].gain = g[b] < kGainFloor ? 0.0f : g[b];
}

void ThreeBandGate::reserve(int n)
{
    // Grow only: a block length seen before never allocates again.
    if (n <= keyHigh.count)
        return;
    keyHigh.resizeTo(n);
    keyMid.resizeTo(n);
    keyLow.resizeTo(n);
    audioBelowUpper.resizeTo(n);
    audioBelowLower.resizeTo(n);
    if (audioSplit == AudioSplit::Biquad)
    {
        audioUpperBiquad.reserveBlock(n);
        audioLowerBiquad.reserveBlock(n);
    }
}

void ThreeBandGate::splitAudio(const float* audio, float* belowUpper, float* belowLower, int n)
{
    if (audioSplit == AudioSplit::Biquad)
    {
        audioUpperBiquad.vDSP_process(audio, belowUpper, n);
        audioLowerBiquad.vDSP_process(audio, belowLower, n);
        return;
    }
    FiltOnePole::processPair(audioUpperLowPass, audioLowerLowPass, audio, belowUpper, belowLower, n);
}

void ThreeBandGate::process(const float* key, const float* audio, float* out, int n)
{
    reserve(n);
    float* high = keyHigh.data;
    float* mid = keyMid.data;
    float* low = keyLow.data;
    float* belowUpper = audioBelowUpper.data;
    float* belowLower = audioBelowLower.data;

    // Key bands: low = LP_lower(k), mid = LP_upper(k) - low, high = k - LP_upper(k).
    FiltOnePole::processPair(keyUpperLowPass, keyLowerLowPass, key, high, low, n);
    vops::sub(high, low, mid, n);
    vops::sub(key, high, high, n);

    // Each key band becomes its band's gain curve.
    float* const gains[BandCount] = {high, mid, low};
    trackGains(gains, n);

    splitAudio(audio, belowUpper, belowLower, n);

    if (bandMix == BandMix::HighOnly)
    {
        for (int i = 0; i < n; ++i)
            out[i] = belowUpper[i] + (audio[i] - belowUpper[i]) * high[i];
        return;
    }
    // D below the upper corner, E below the lower one.
    if (sumOrder == SumOrder::HighMidLow)
    {
        for (int i = 0; i < n; ++i)
            out[i] = (audio[i] - belowUpper[i]) * high[i] + (belowUpper[i] - belowLower[i]) * mid[i]
                     + belowLower[i] * low[i];
        return;
    }
    // y = gLow * E + gMid * (D - E) + gHigh * (x - D), in the order of the
    // vector steps.
    for (int i = 0; i < n; ++i)
    {
        const float gatedHigh = (audio[i] - belowUpper[i]) * high[i];
        float gatedMid = (belowUpper[i] - belowLower[i]) * mid[i];
        gatedMid = low[i] * belowLower[i] + gatedMid;
        out[i] = gatedMid + gatedHigh;
    }
}
