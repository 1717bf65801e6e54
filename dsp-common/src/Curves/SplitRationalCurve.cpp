/*
 * Both functions share the doubled rate and the guard against unusable rates, and differ in the
 * precision of the exponential.
 */
#include "Curves/SplitRationalCurve.h"

#include <cmath>

float oversampledEnvelopeCoefficient(float rate)
{
    const float doubled = 2.0f * rate;
    const double samples = 0.001 * static_cast<double>(doubled);
    // Zero, negative and NaN rates all end here, before the division.
    if (!(samples > 0.0))
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}

float oversampledEnvelopeCoefficientSingleExp(float rate)
{
    const float doubled = 2.0f * rate;
    const double samples = 0.001 * static_cast<double>(doubled);
    if (!(samples > 0.0))
        return 1.0f;
    return 1.0f - std::exp(static_cast<float>(-1.0 / samples));
}
