/*
 * Computes preamp settings from a normalised knob value as stateless functions, with most of the
 * arithmetic in double before the result is rounded to float.
 */
#include "mivoAmp/PreampLaws.h"

#include "Core/Decibels.h"
#include "Tables/Taper.h"

#include <cmath>

namespace preamplaw
{
float gainOfDb(float db)
{
    return static_cast<float>(dbToGainDouble(db));
}

float bias(float x)
{
    return static_cast<float>((static_cast<double>(x) - 0.5) * 0.5 + 0.1);
}

float highCutHz(float x)
{
    const double k = x;
    // The weights sum to about 1.0009, so at x = 1 the sweep is -14012.6 and the corner ends at
    // 15250 - 14012.6 = 1237.4 Hz.
    const float p = static_cast<float>(2.11527060954362 * k - 1.83435992861297 * k * k + 0.941062816522106 * k * k * k
                                       - 0.221074510317038 * k * k * k * k);
    const float sweep = -14000.0f * p;
    return static_cast<float>(15250.0 + static_cast<double>(sweep));
}

float diodePreGain(float x)
{
    return gainOfDb(6.0f * ::audioTaper(x) - 15.0f);
}
} // namespace preamplaw
