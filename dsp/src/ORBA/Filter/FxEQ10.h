#pragma once

#include "ORBA/Filter/SectionEqFrame.h"

// Ten-band graphic equaliser (30 Hz shelf, peaks 60 Hz .. 8 kHz, 16 kHz
// shelf), then a high-pass, a low-pass and an output level of -12 .. +12 dB.
class FxEQ10 : public SectionEqFrame
{
public:
    enum Parameter
    {
        Band30Hz,
        Band60Hz,
        Band120Hz,
        Band250Hz,
        Band500Hz,
        Band1kHz,
        Band2kHz,
        Band4kHz,
        Band8kHz,
        Band16kHz,
        Level,
        HighPass,
        LowPass,
        Count
    };

    FxEQ10();
};
