#pragma once

#include <vector>

// One band of the mastering EQ: a second-order cookbook design turned into an
// FIR of L taps (its impulse response delayed by (L - 1) / 2, cut and faded by
// a Hamming window). The FIR keeps the section's own phase.
class LinearPhaseFilter
{
public:
    enum FilterType { None = 0, Peak = 1, LowShelf = 2, HighShelf = 3, LowPass = 4, HighPass = 5 };

    void SetFilterCoefLength(int length);
    void SetFilterType(FilterType t) { type = t; }
    void SetDBGain(float dB) { gainDb = dB; }
    void SetQ(float q) { quality = q; }
    void SetFreq(float normalised) { frequency = normalised; }

    void GenerateFilterParam();
    const float* coefficients() const { return fir.data(); }
    int length() const { return firLength; }
    // Same settings, coefficients and taps to the bit: the next design from
    // either gives the same taps.
    bool sameState(const LinearPhaseFilter& other) const;
    static bool sameBits(float a, float b);

    // Highest normalised frequency a design uses (0.49 x rate).
    static constexpr float kHighestFrequency = 0.49f;
    // The Q a design uses for a Q of 0 or below.
    static constexpr float kFallbackQ = 0.1f;
    // Samples of the section's impulse response computed before windowing.
    static constexpr int kResponseLength = 1024;

private:
    void GenerateBiQuadkFilterParam();
    void GenerateFIRFilter();

    std::vector<float> fir;
    FilterType type = None;
    float gainDb = 0.0f;
    float quality = 0.707f;
    float frequency = 0.5f;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    int firLength = 0;
};
