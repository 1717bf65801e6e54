#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <initializer_list>

// A gate that works in three bands split at two corners (300 and 1400 Hz
// unless its owner gives others). The key signal is split into low, mid and
// high bands; each band's gain follows its key band sample by sample (rising
// at the opening rate while the key is at or above the threshold, falling at
// the closing rate toward its closing level below it); the audio is split at
// the same corners and the three gated bands are summed. With every gain at 1
// the bands add back to the input. Variant points: the audio split's filters
// and which bands the output gates.
class ThreeBandGate
{
public:
    enum Band
    {
        High = 0,
        Mid = 1,
        Low = 2,
        BandCount = 3,
    };

    struct BandState
    {
        float threshold = 0.0f;  // linear sample amplitude
        float closeCoeff = 0.0f; // per-sample step towards closeLevel while the key is below the threshold
        float openCoeff = 0.0f;  // per-sample step towards 1 while the key is at or above it
        float closeLevel = 0.0f; // the gain a closed band settles at
        float gain = 0.0f;       // starts closed, so a new gate fades in
    };

    // The filters that split the audio: one-pole low-passes like the key's,
    // or second-order low-passes (Q 0.7) run as blocks.
    enum class AudioSplit
    {
        OnePole,
        Biquad,
    };

    // Which bands the output gates: all three, or only the high band over the
    // ungated audio below the upper corner.
    enum class BandMix
    {
        AllBands,
        HighOnly, // y = D + gHigh (x - D)
    };

    // The order in which the three gated bands are added (float sums round
    // differently, and each model keeps its own).
    enum class SumOrder
    {
        LowMidThenHigh, // (gLow E + gMid (D - E)) + gHigh (x - D)
        HighMidLow,     // (gHigh (x - D) + gMid (D - E)) + gLow E
    };

    static constexpr float kUpperSplitHz = 1400.0f;
    static constexpr float kLowerSplitHz = 300.0f;

    // Designs the four split low-passes at the two corners for
    // LibCommon::sampleRate; filter states stay.
    void designSplitFilters(float upperHz = kUpperSplitHz, float lowerHz = kLowerSplitHz);
    void setSumOrder(SumOrder order) { sumOrder = order; }
    // Takes effect at the next designSplitFilters.
    void setAudioSplit(AudioSplit split) { audioSplit = split; }
    void setBandMix(BandMix mix) { bandMix = mix; }
    BandMix bandMixInUse() const { return bandMix; }

    BandState& band(Band b) { return bands[b]; }
    const BandState& band(Band b) const { return bands[b]; }

    // out = the gated sum of the audio's bands, keyed by `key`. n > 0.
    // `audio` and `out` may be the same buffer, and `key` may be `audio`
    // (a gate keyed by its own input); `key` is only read.
    void process(const float* key, const float* audio, float* out, int n);

    // Makes room for blocks of n samples. process() does it too; calling it
    // while the effect is still bypassed keeps the first processed block from allocating.
    void reserve(int n);
    // Clears the split filters' histories that are no longer finite (one bad
    // sample would keep them so); finite ones and the band gains stay.
    void clearBrokenStates()
    {
        for (FiltOnePole* f : {&keyUpperLowPass, &keyLowerLowPass, &audioUpperLowPass, &audioLowerLowPass})
            if (!f->stateIsFinite())
                f->reset();
        for (FiltBiquad* f : {&audioUpperBiquad, &audioLowerBiquad})
            if (!f->stateIsFinite())
                f->reset();
    }

private:
    // Splits the key and turns each band's samples into its gain curve
    // (high, mid, low); with the one-pole audio split, splits the audio in
    // the same pass (belowUpper, belowLower), else leaves them.
    void keyGainsAndSplit(const float* key, const float* audio, float* const* gains, float* belowUpper,
                          float* belowLower, int n);

    FiltOnePole keyUpperLowPass;
    FiltOnePole keyLowerLowPass;
    FiltOnePole audioUpperLowPass;
    FiltOnePole audioLowerLowPass;
    FiltBiquad audioUpperBiquad;
    FiltBiquad audioLowerBiquad;
    AudioSplit audioSplit = AudioSplit::OnePole;
    BandMix bandMix = BandMix::AllBands;
    BandState bands[BandCount];
    SumOrder sumOrder = SumOrder::LowMidThenHigh;
    // Work buffers: the key's three bands (then their gain curves) and the audio below each corner.
    AutoBuffer keyHigh;
    AutoBuffer keyMid;
    AutoBuffer keyLow;
    AutoBuffer audioBelowUpper;
    AutoBuffer audioBelowLower;
};
