#pragma once

#include "Core/AutoBuffer.h"
#include "Filters/FiltOnePole.h"

// The three-band stage of the knob tables and tonestacks: two one-pole
// low-passes split the signal into low (below A), middle (between A and B)
// and high (above B), and the bands are summed with their gains. With equal
// gains the bands add back up to the input.
class ThreeBandSplit
{
public:
    ThreeBandSplit();

    // Each low-pass becomes y = b0 x + (1 - b0) y1.
    void setSplit(float b0A, float b0B);
    // out = low x lowGain + mid x midGain + high x highGain. in and out may be
    // the same buffer; the band buffers grow only for a block longer than any before.
    void process(const float* in, float* out, int n, float lowGain, float midGain, float highGain);

    // Both low-passes back to rest; the split stays.
    bool stateIsFinite() const { return lowPassA.stateIsFinite() && lowPassB.stateIsFinite(); }
    void clearState()
    {
        lowPassA.clearState();
        lowPassB.clearState();
    }

    float b0A() const { return lowPassA.getB0(); }
    float b0B() const { return lowPassB.getB0(); }

private:
    FiltOnePole lowPassA, lowPassB;
    AutoBuffer low, mid, high;
};
