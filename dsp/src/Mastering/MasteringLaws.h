#pragma once

#include "Core/ParameterLaw.h"

#include <cmath>

// Rows and readings shared by the mastering effects.
namespace mastering
{
// A row whose text the effect writes and whose value it takes as given
// (frequencies in Hz, gains in dB, exact selector values): the effect holds it.
constexpr ParameterLaw rawCustom()
{
    ParameterLaw l = law::custom();
    l.bounded = false;
    return l;
}

// A meter reading: 20 log10 of a peak, minus infinity for silence (the meters
// show silence that way).
inline float peakDb(float peak)
{
    return 20.0f * std::log10(peak);
}
} // namespace mastering
