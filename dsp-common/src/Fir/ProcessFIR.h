#pragma once

#include "Core/AutoBuffer.h"

#include <cstdint>

// Streaming direct-form FIR of any length: no latency, seamless across blocks
// of any size (the last L - 1 inputs are carried over).
class ProcessFIR
{
public:
    ProcessFIR() = default;
    ProcessFIR(const ProcessFIR&) = delete;
    ProcessFIR& operator=(const ProcessFIR&) = delete;

    // L taps (L >= 1), coefficients undefined until SetFIRCoef; history cleared.
    void SetFIRLength(int L);
    // Copies L coefficients; c[0] is the tap on the newest sample.
    void SetFIRCoef(const float* c);
    // Filters n >= 1 samples; out may be in. Allocates only for a block longer
    // than any before at this length.
    void Process(const float* in, float* out, int n);

    int length() const { return L; }
    // False once a non-finite input has reached the carried history.
    bool stateIsFinite() const;
    // The carried history back to silence; length and coefficients stay.
    void reset();

private:
    int32_t L = 0;
    AutoBuffer coefficients;
    AutoBuffer scratch; // history followed by the block: x[-(L-1)] .. x[n-1]
    AutoBuffer history; // the last L - 1 inputs, oldest first
};
