#pragma once

#include "Common/SupplySagFrame.h"

// The power stage of the modular pedals: its output knob is stored only, the
// level staying at unity (it glides up from silence when the stage is made).
class fxMivoPedalPower : public SupplySagFrame
{
public:
    fxMivoPedalPower() { start(); }

protected:
    float outputLevelFor(float) override { return 1.0f; }
};
