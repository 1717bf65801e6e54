#pragma once

#include "Dynamics/SoftKneeLaw.h"
#include "Filters/FiltOnePole.h"

// Levels the 2 to 4 kHz band of the spring signal, where its chirps are
// loudest, with a soft-knee compressor (threshold -70 dB, ratio 3.7, 35 dB
// knee, 5 ms attack and 30 ms release at 22050 Hz); the bands below and above
// pass unchanged. Runs on internal-rate samples; `rateRatio` is the host rate
// over 22050, by which every corner is scaled for the host-rate designs.
class SpringBandCompressor
{
public:
    SpringBandCompressor();

    // Designs the band split for the host rate and empties the envelope.
    void designForRate(float rateRatio);
    // In place.
    void process(float* x, int n);

    bool stateIsFinite() const { return lowBand.stateIsFinite() && upperEdge.stateIsFinite() && envelope * 0.0f == 0.0f; }
    void reset();
    float envelopeLevel() const { return envelope; }

private:
    FiltOnePole lowBand;   // 2000 Hz
    FiltOnePole upperEdge; // 4000 Hz
    SoftKneeLaw law;
    float envelope = 0.0f;
    float attack, release;
};
