#pragma once

#include "Common/SupplySagFrame.h"

// The supply stage of the distortion-pedal designer: the sag of a pedal run
// from a low voltage, with an output gain of -15..+15 dB after it.
class fxMivoDistPower : public SupplySagFrame
{
public:
    fxMivoDistPower() { start(); }

protected:
    float outputLevelFor(float x) override;
};
