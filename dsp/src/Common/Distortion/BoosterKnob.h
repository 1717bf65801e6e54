#pragma once

#include "Core/ParameterLaw.h"

// The one knob of both first-generation boosters: the boost, default 0.6.
inline constexpr ParameterRow kBoosterKnob[1] = {{nullptr, 0.6f, law::tenths()}};
