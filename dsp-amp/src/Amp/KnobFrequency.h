#pragma once

#include "Amp/FixedAmpModel.h"

// The frequency a knob gives its filter (FrequencyLaw); `hz` is the setting's
// own, used by Fixed. x is the held knob value.
float knobFrequency(FrequencyLaw law, float hz, float x);
