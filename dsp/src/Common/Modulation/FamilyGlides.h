#pragma once

#include "Core/Glide.h"

// The glides of the first-generation delay members: the rate moves 1 % and
// the swing 0.05 % of the remaining distance per sample.
namespace familyglides
{
constexpr float kRateShare = 0.01f;
constexpr float kSwingShare = 0.0005f;
// Where the chorus and flanger sweeps start; the vibratos start fast.
constexpr float kChorusStartHz = 0.08f;
constexpr float kVibratoStartHz = 5.0f;

inline void startRate(Glide& g, float hz)
{
    g.setCoefficient(kRateShare);
    g.jumpTo(hz);
}
// The swing starts at 0 and opens toward its knob.
inline void startSwing(Glide& g)
{
    g.setCoefficient(kSwingShare);
    g.jumpTo(0.0f);
}
} // namespace familyglides
