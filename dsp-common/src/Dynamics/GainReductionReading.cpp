/*
 * Smooths a gain in dB: from a needle at 0, a gain of 0.1 (-20 dB) reads -12.
 */
#include "Dynamics/GainReductionReading.h"

#include <cmath>

float GainReductionReading::read(float gain)
{
    const float floored = gain > 1e-5f ? gain : 1e-5f; // NaN takes the floor too
    needle = needle + 0.6f * (20.0f * std::log10(floored) - needle);
    return needle;
}

void GainReductionReading::clearBrokenStates()
{
    if (!std::isfinite(needle))
        needle = 0.0f;
}
