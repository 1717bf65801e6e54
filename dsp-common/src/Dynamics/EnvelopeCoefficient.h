#pragma once

#include <cmath>

// One-pole coefficient of an envelope with time constant `seconds` at `rate`:
// 1 - exp(-1 / (seconds x rate)), in double, stored as float. A time of 0 or
// less (or a rate of 0) means an instant follower, coefficient 1, rather than
// the infinity or NaN the formula would give.
inline float envelopeCoefficient(double seconds, double rate)
{
    const double samples = seconds * rate;
    if (!(samples > 0.0))
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}
