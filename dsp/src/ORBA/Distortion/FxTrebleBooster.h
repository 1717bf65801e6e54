#pragma once

#include "Common/Distortion/FxBoosterTreble.h"

// The second-generation treble booster: the first generation's chain with a
// 1750 Hz high-pass, the curve at +6 dB and a 5000 Hz low-pass.
class FxTrebleBooster : public FxBoosterTreble
{
public:
    FxTrebleBooster();
};
