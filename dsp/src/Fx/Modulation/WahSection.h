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
} // namespace wahsection
