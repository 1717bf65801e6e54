#pragma once

#include "Amp/FixedAmpModel.h"

// What the push-pull combos share: their rational tube curve and the knob rows
// more than one of them reads.
namespace combos
{
// (a0 + a1 u) / (1 + b1 u + b2 u^2) over u in -0.60028..1: 0.9663 at clipLow
// (zero slope) down to -1.0; only the drive, level and bias differ by model.
constexpr RationalCurve rational(float preGain, float postGain, float bias)
{
    return {preGain, postGain, bias, -0.60028f, 1.0f, 0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f};
}

constexpr ParameterRow knob(const wchar_t* name, float initial)
{
    return {name, initial, law::tenths()};
}

inline constexpr KnobRows kTwin65Vol = {
    {0.0048f, 0.0040845f, 0.0322845f, 310.0f, 5790.0f},     {0.0100734f, 0.0088734f, 0.0624734f, 1170.0f, 5800.0f},
    {0.0272041f, 0.0260041f, 0.0872041f, 1640.0f, 4480.0f}, {0.145441f, 0.142441f, 0.224441f, 1460.0f, 4260.0f},
    {0.8484547f, 0.8484547f, 0.8484547f, 110.0f, 3000.0f},
};

// The Twin's 39 dB pair.
inline constexpr RationalCurve kTwinPair = rational(89.12509f, 1.0f, 0.205f);
inline constexpr PowerSupplySetting kTwinSag = {0.005f, 0.2f, 0.35196543f, 3.5f};
} // namespace combos
