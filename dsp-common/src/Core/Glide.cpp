/*
 * Moves a control value toward its target by a fixed share of the remaining distance, sample by
 * sample or a whole block at once.
 */
#include "Core/Glide.h"

#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>

void Glide::setTime(double seconds, double rate)
{
    coefficient = envelopeCoefficient(seconds, rate);
}

void Glide::setCoefficient(float share)
{
    coefficient = clampUnit(share);
}

void Glide::jumpTo(float value)
{
    target = value;
    current = value;
}

float Glide::stepBlock(int samples)
{
    if (samples <= 0)
        return current;
    // n steps keep (1 - c)^n of the distance.
    const double kept = std::pow(1.0 - static_cast<double>(coefficient), samples);
    // With a share of 0.5 and 3 samples, kept is 0.125, so a value going from 0 to 8 lands on 7.
    current += static_cast<float>(1.0 - kept) * (target - current);
    return current;
}

void Glide::applyGain(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i] * step();
}
