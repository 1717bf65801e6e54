#pragma once

#include "Core/LibCommon.h"
#include "Filters/DesignLimits.h"

#include <cmath>

// Shared steps of the filters that recompute their section every sample
// (the wahs and the envelope filters).
namespace wahsection
{
// The angle of a centre frequency: formed in float (2 pi as the float
// LibCommon::twoPi), its sine and cosine in double.
struct Angle
{
    double sin;
    double cos;
};

inline Angle angle(float hz, float rate)
{
    const float w = LibCommon::twoPi * hz / rate;
    const double wd = w;
    return {std::sin(wd), std::cos(wd)};
}

// The highest centre a per-sample section may use at `rate`: every mapping
// stays far below it at the supported rates, and above half the rate the
// section would turn unstable.
inline float highestCentre(float rate)
{
    return filterlimits::kHighestCornerFraction * rate;
}

// The sample counter of an oscillator restarted once per period of `hz`: it
// runs 0 .. N - 1, N the first count with N hz reaching the rate (NaN also
// restarts it).
inline int nextCount(int k, float hz, float rate)
{
    return static_cast<float>(k + 1) * hz < rate ? k + 1 : 0;
}

// A wah's section: float coefficients recomputed every sample and float
// states, in transposed direct form II.
struct FloatSection
{
    float s1 = 0.0f, s2 = 0.0f;

    float tick(float b0, float b1, float b2, float a1, float a2, float x)
    {
        const float v = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * v;
        s2 = b2 * x - a2 * v;
        return v;
    }
    bool stateIsFinite() const { return std::isfinite(s1) && std::isfinite(s2); }
    void reset() { s1 = s2 = 0.0f; }
};
} // namespace wahsection
