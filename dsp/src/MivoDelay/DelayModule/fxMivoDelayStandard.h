#pragma once

#include "MivoDelay/DelayModule/PedalDelayFrame.h"

// The delay pedal's standard engine: the shared frame with its plain loop.
class fxMivoDelayStandard : public PedalDelayFrame
{
public:
    fxMivoDelayStandard();
};
