#pragma once

#include "Core/ParameterLaw.h"

// The polarity switch of the Flanger Pro pair: the wet part is added
// ("Even") or subtracted ("Odd"); the feedback path keeps its sign.
namespace flangerpolarity
{
constexpr ParameterLaw kLaw = law::onOff(L"Odd", L"Even", SwitchRule::AtLeast);
// The fixed share of the line's output in the mix.
constexpr float kWetShare = 0.7f;

inline float mixed(float dry, float wet, bool odd)
{
    return odd ? dry - wet : dry + wet;
}
} // namespace flangerpolarity
