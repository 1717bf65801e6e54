#pragma once

#include "Core/ParameterLaw.h"

// Rows shared by the mastering effects.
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
} // namespace mastering
