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

// The Bassman's presence, also the bass power amp's.
inline constexpr KnobRows kPresnBassman = {
    {0.3007484f, 0.4173197f, 0.2716056f, 60.0f, 1700.0f},  {0.3564018f, 0.4146875f, 0.3564018f, 140.0f, 2820.0f},
    {0.3252481f, 0.4418193f, 0.4418193f, 140.0f, 3000.0f}, {0.3112708f, 0.4861277f, 0.5444134f, 220.0f, 1440.0f},
    {0.3572862f, 0.5321431f, 0.707f, 500.0f, 1750.0f},
};

// The Twin's 39 dB pair.
inline constexpr RationalCurve kTwinPair = rational(89.12509f, 1.0f, 0.205f);
inline constexpr PowerSupplySetting kTwinSag = {0.005f, 0.2f, 0.35196543f, 3.5f};
} // namespace combos
