#pragma once

#include "mivoAmp/ParametricEqFrame.h"

// "mivo.eq5": five bands (low shelf, three peaks, high shelf), level -6 to
// +6 dB (its text still reads the -15 to +15 dB scale of "mivo.eq"); band
// frequencies and shelf q have no upper limit.
class mivoEQ5 : public ParametricEqFrame
{
public:
    mivoEQ5();
};
