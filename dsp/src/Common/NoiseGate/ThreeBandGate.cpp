#include "Common/NoiseGate/ThreeBandGate.h"

#include "Core/VectorOps.h"

#include <cmath>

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

namespace
{
// One band's gain and the step it takes per key sample.
struct GainTrack
{
    float keep, closeStep, follow, open, threshold, g;

    explicit GainTrack(const ThreeBandGate::BandState& state)
        : keep(1.0f - state.closeCoeff),
          // 0 for a band that closes fully: keep g + 0 is keep g to the bit.
          closeStep(state.closeCoeff * state.closeLevel), follow(1.0f - state.openCoeff), open(state.openCoeff),
          threshold(state.threshold), g(state.gain)
    {
    }
    float step(float band)
    {
        // fabs rather than a branch on the sign, which noise would make
        // unpredictable; the level only meets the threshold, so -0 and
        // NaN compare as before.
        const float level = std::fabs(band);
        if (level < threshold)
            g = keep * g + closeStep;
        else
            g = follow * g + open;
        return g;
    }
};
} // namespace

void ThreeBandGate::keyGainsAndSplit(const float* key, const float* audio, float* const* gains, float* belowUpper,
                                     float* belowLower, int n)
{
    // Every recursion here (the key's two low-passes, the three gains and
    // the audio's two low-passes) is independent of the others within a
    // sample: run side by side in one pass, each one's latency overlaps the
    // others'. Each takes the same steps as alone.
    // Key bands: low = LP_lower(k), mid = LP_upper(k) - low, high = k - LP_upper(k).
    FiltOnePole::LowPassRun keyUpper = keyUpperLowPass.lowPassRun();
    FiltOnePole::LowPassRun keyLower = keyLowerLowPass.lowPassRun();
    GainTrack high(bands[High]), mid(bands[Mid]), low(bands[Low]);
    float* gHigh = gains[High];
    float* gMid = gains[Mid];
    float* gLow = gains[Low];
    const auto keyStep = [&](int i) {
        const float k = key[i];
        const float upper = keyUpper.step(k);
        const float lower = keyLower.step(k);
        gHigh[i] = high.step(k - upper);
        gMid[i] = mid.step(upper - lower);
        gLow[i] = low.step(lower);
    };
    if (audioSplit == AudioSplit::OnePole)
    {
        FiltOnePole::LowPassRun audioUpper = audioUpperLowPass.lowPassRun();
        FiltOnePole::LowPassRun audioLower = audioLowerLowPass.lowPassRun();
        for (int i = 0; i < n; ++i)
        {
            keyStep(i);
            belowUpper[i] = audioUpper.step(audio[i]);
            belowLower[i] = audioLower.step(audio[i]);
        }
        audioUpperLowPass.endLowPassRun(audioUpper);
        audioLowerLowPass.endLowPassRun(audioLower);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            keyStep(i);
    }
    keyUpperLowPass.endLowPassRun(keyUpper);
    keyLowerLowPass.endLowPassRun(keyLower);
    const GainTrack* tracks[BandCount] = {&high, &mid, &low};
    for (int b = 0; b < BandCount; ++b)
        bands[b].gain = tracks[b]->g < kGainFloor ? 0.0f : tracks[b]->g;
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

void ThreeBandGate::process(const float* key, const float* audio, float* out, int n)
{
    reserve(n);
    float* high = keyHigh.data;
    float* mid = keyMid.data;
    float* low = keyLow.data;
    float* belowUpper = audioBelowUpper.data;
    float* belowLower = audioBelowLower.data;

    // The key's bands become their gain curves; the audio splits.
    float* const gains[BandCount] = {high, mid, low};
    keyGainsAndSplit(key, audio, gains, belowUpper, belowLower, n);
    if (audioSplit == AudioSplit::Biquad)
    {
        audioUpperBiquad.vDSP_process(audio, belowUpper, n);
        audioLowerBiquad.vDSP_process(audio, belowLower, n);
    }

    if (bandMix == BandMix::HighOnly)
    {
        vops::lanes::each(
            out, n, [](auto& y, const auto& x, const auto& d, const auto& gHigh) { y = d + (x - d) * gHigh; }, audio,
            belowUpper, high);
        return;
    }
    // D below the upper corner, E below the lower one.
    if (sumOrder == SumOrder::HighMidLow)
    {
        vops::lanes::each(
            out, n,
            [](auto& y, const auto& x, const auto& d, const auto& e, const auto& gHigh, const auto& gMid,
               const auto& gLow) { y = (x - d) * gHigh + (d - e) * gMid + e * gLow; },
            audio, belowUpper, belowLower, high, mid, low);
        return;
    }
    // y = gLow * E + gMid * (D - E) + gHigh * (x - D), in the order of the
    // vector steps.
    vops::lanes::each(
        out, n,
        [](auto& y, const auto& x, const auto& d, const auto& e, const auto& gHigh, const auto& gMid,
           const auto& gLow) {
            const auto gatedHigh = (x - d) * gHigh;
            const auto gatedMid = gLow * e + (d - e) * gMid;
            y = gatedMid + gatedHigh;
        },
        audio, belowUpper, belowLower, high, mid, low);
}
