#pragma once

#include <cstdint>

// Dither noise for the maximizer: rectangular or triangular integer noise
// whose range follows the input and output bit depths, optionally spectrally
// shaped. Each instance has its own generator, so no instance disturbs another.
class DitheringDSP
{
public:
    enum DitherType { DitherNone = 0, Rectangular = 1, Triangular = 2 };
    enum NoiseShapingType { ShapingNone = 0, HighPass = 1, Nyquist = 2, Psych5 = 3, Psych9 = 4 };

    DitheringDSP();

    void SetDitherType(DitherType t) { ditherType = t; }
    void SetNoiseShaping(NoiseShapingType t);
    void SetInOutBitDepth(int in, int out);
    void SetDitherBit(int bits);
    // out[i] = in[i] + noise; in place allowed. No quantisation.
    void process(const float* in, float* out, int n);
    float NoiseGeneration();
    void ClearSampleQueue();
    int noiseRange() const { return range; }

    static constexpr int kHistory = 10;

private:
    // The next value of the generator, 0 to 2^31 - 1.
    int32_t nextRandom();
    float ApplyNoiseShaping(float v);
    float ProcessNYQuistFreq();
    void pushNoise(float v);

    DitherType ditherType = DitherNone;
    NoiseShapingType shaping = ShapingNone;
    int inBits = 0;
    int outBits = 0;
    int exponent = 0;
    int range = 0;
    float noiseHistory[kHistory] = {};  // newest first
    float shapedHistory[kHistory] = {}; // newest first
    uint64_t randomState;
};
