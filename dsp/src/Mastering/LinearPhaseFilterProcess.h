#pragma once

#include "Core/AutoBuffer.h"
#include "Mastering/LinearPhaseFilter.h"

#include <vector>

// Convolves blocks (at most kMaxChunkSamples long) with one band's FIR,
// carrying the last L - 1 inputs between blocks.
class LinearPhaseFilterProcess
{
public:
    explicit LinearPhaseFilterProcess(int length);

    void SetType(LinearPhaseFilter::FilterType t);
    void SetFreq(float normalised);
    void SetQ(float q);
    void SetDBGain(float dB);

    // in and out may be the same buffer.
    void Process(const float* in, float* out, int n);
    void ClearProcessBuffer();

private:
    void redesign();

    LinearPhaseFilter filter;
    std::vector<float> coefficients;
    AutoBuffer work;    // history followed by the block's input
    AutoBuffer history; // the last L - 1 inputs
    AutoBuffer sum;     // the block's output while it is formed
    int taps;
};
