#pragma once

#include "Filters/FiltOnePole.h"

#include <complex>

// What the split does at one frequency: the responses of its two low-passes,
// from which the bands are low = A, middle = B - A and high = 1 - B.
struct ThreeBandSplitResponse
{
    std::complex<double> lowPassA, lowPassB;

    std::complex<double> mix(double lowGain, double midGain, double highGain) const
    {
        return lowGain * lowPassA + midGain * (lowPassB - lowPassA) + highGain * (1.0 - lowPassB);
    }
};

// The three-band stage of the knob tables and tonestacks: two one-pole
// low-passes split the signal into low (below A), middle (between A and B)
// and high (above B), and the bands are summed with their gains. With equal
// gains the bands add back up to the input.
class ThreeBandSplit
{
public:
    // Each low-pass becomes y = b0 x + (1 - b0) y1.
    void setSplit(float b0A, float b0B);
    // out = low x lowGain + mid x midGain + high x highGain. in and out may be
    // the same buffer.
    void process(const float* in, float* out, int n, float lowGain, float midGain, float highGain);
    // left.process(inL, outL, ...) and right.process(inR, outR, ...) in one
    // pass (the same samples to the bit), gains as {low, mid, high}. Each side
    // may run in place; the sides' buffers must be distinct.
    static void processPair(ThreeBandSplit& left, ThreeBandSplit& right, const float* inL, const float* inR,
                            float* outL, float* outR, int n, const float* gainsL, const float* gainsR);

    // Both low-passes back to rest; the split stays.
    bool stateIsFinite() const { return lowPassA.stateIsFinite() && lowPassB.stateIsFinite(); }
    void reset()
    {
        lowPassA.reset();
        lowPassB.reset();
    }

    // The response of setSplit(b0A, b0B) followed by process, where zInv is
    // exp(-i 2 pi f / rate) at the frequency f asked about (in double: for
    // designing and checking tables, not for the audio path).
    static ThreeBandSplitResponse response(double b0A, double b0B, std::complex<double> zInv);
    static ThreeBandSplitResponse response(double b0A, double b0B, double hz, double rate);

    float b0A() const { return lowPassA.getB0(); }
    float b0B() const { return lowPassB.getB0(); }

private:
    FiltOnePole lowPassA, lowPassB;
};
