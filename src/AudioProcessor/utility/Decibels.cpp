/*
 * Converts on the amplitude scale, where 20 dB is a factor of ten.
 */
#include "utility/Decibels.h"

#include <cmath>

float fromDb(float dB)
{
    return std::pow(10.0f, dB / 20.0f);
}

float toDb(float gain)
{
    if (static_cast<double>(gain) < 0.00001)
        return -1000.0f;
    return 20.0f * std::log10(gain);
}
