#pragma once

#include "Core/LibCommon.h"

#include <cmath>

// The sample counter that draws the first-generation sweeps: the phase is
// the count times the present rate (not an accumulated sum), and the count
// restarts at every period boundary, so each period begins at phase 0.
class SweepCounter
{
public:
    // n (2 pi r) / rate, in float.
    float phase(float hz) const
    {
        return static_cast<float>(count) * (LibCommon::twoPi * hz) / LibCommon::sampleRate;
    }
    // n 2 pi r / rate taken left to right, in float (the tremolos' order).
    float phaseInOrder(float hz) const
    {
        return static_cast<float>(count) * LibCommon::twoPi * hz / LibCommon::sampleRate;
    }
    // The cosine of phase(hz) in double, as the delay sweeps take it.
    double cosine(float hz) const { return std::cos(static_cast<double>(phase(hz))); }
    double sine(float hz) const { return std::sin(static_cast<double>(phase(hz))); }

    // One sample on; back to 0 once (new count) x r reaches the rate. A rate
    // that is not a positive number restarts the count as well.
    void advance(float hz)
    {
        ++count;
        if (!(static_cast<float>(count) * hz < LibCommon::sampleRate))
            count = 0;
    }

    int position() const { return count; }

private:
    int count = 0;
};
