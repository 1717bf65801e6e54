#pragma once

#include "mivoAmp/ParametricEqFrame.h"

// "mivo.eq": eight bands (low shelf, six peaks, high shelf), level -15 to
// +15 dB; band frequencies are limited to 20 kHz and shelf q to 14.
class mivoEQ : public ParametricEqFrame
{
public:
    mivoEQ();
};
