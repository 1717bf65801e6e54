#pragma once

#include "ORBA/Filter/SectionEqFrame.h"

// Six-band equaliser: peaks an octave apart from 100 Hz to 3.2 kHz, then an
// output level of -15 .. +15 dB.
class FxEQ6 : public SectionEqFrame
{
public:
    enum Parameter
    {
        Band100Hz,
        Band200Hz,
        Band400Hz,
        Band800Hz,
        Band1600Hz,
        Band3200Hz,
        Level,
        Count
    };

    FxEQ6();
};
