#pragma once

#include "Fx/Misc/FourBandEqFrame.h"

// Equaliser for acoustic guitar: +-12 dB bands, shelves at 90 and 3000 Hz,
// peaks at 100..500 Hz and 500..2500 Hz, a level applied at once.
class fxAcousticEQ : public FourBandEqFrame
{
public:
    enum Parameter
    {
        LowShelfGain,
        Peak1Gain,
        Peak2Gain,
        HighShelfGain,
        Level,
        Peak1Frequency,
        Peak2Frequency,
        Count
    };

    fxAcousticEQ();
};
