#pragma once

#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"
#include "Common/Reverb/Freeverb/RevmodelDnSample.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The third-generation spring's tail at 22050 Hz: six-tap early reflections
// beside the down-sampled Freeverb core, each through its own high shelf,
// summed and band-limited, then two peaks. Corners are scaled by `rateRatio`
// (host rate over 22050) because the designs read the host rate.
class SpringTail
{
public:
    static constexpr int kMaxBlock = 960;

    SpringTail();

    // The reflection line sized for the host rate and emptied, every filter
    // designed, the reverb core retuned to 22050 Hz (which empties it).
    // Allocates (the reflection line): the rate change only.
    void prepare(float hostRate, float rateRatio);
    // n <= kMaxBlock samples, in place.
    void process(float* x, int n);

    RevmodelDnSample& core() { return reverb; }
    const EarlyReflectionNetwork& reflections() const { return network; }

    bool stateIsFinite() const;
    void reset();

private:
    EarlyReflectionNetwork network;
    RevmodelDnSample reverb;
    FiltBiquad reflectionShelf, reverbShelf, lowPass, highPass, highPeak, lowPeak;
    FiltOnePole dcBlocker;
    float input[kMaxBlock] = {};
    float reflectionSum[kMaxBlock] = {};
    float reverbOut[kMaxBlock] = {};
};
