#pragma once

#include "Fx/Misc/FourBandEqFrame.h"

// Four-band parametric equaliser: +-18 dB bands, shelves at 135 and 6500 Hz,
// peaks at 100..1600 Hz and 500..8000 Hz, a level that glides (from silence
// when the effect is made).
class fxPQ4Orlo : public FourBandEqFrame
{
public:
    enum Parameter
    {
        LowShelfGain,
        Peak1Gain,
        Peak1Frequency,
        Peak2Gain,
        Peak2Frequency,
        HighShelfGain,
        Level,
        Count
    };

    fxPQ4Orlo();
};
