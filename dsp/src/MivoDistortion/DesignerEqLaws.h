#pragma once

#include "Core/ParameterLaw.h"

// Laws the designer's "ZR.Filter" and "ZR.EQ" share.
namespace designereq
{
// The wet share, shown as a whole percentage.
inline constexpr ParameterLaw kMixLaw = law::linear(100.0f, 0.0f, L"%", 0);
// The output level: -18..+18 dB.
inline float levelDb(float x)
{
    return 36.0f * x - 18.0f;
}
} // namespace designereq
