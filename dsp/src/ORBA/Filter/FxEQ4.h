#pragma once

#include "ORBA/Filter/SectionEqFrame.h"

// Four-band equaliser: a 150 Hz shelf, peaks at 400 and 1500 Hz, a 3 kHz shelf.
class FxEQ4 : public SectionEqFrame
{
public:
    enum Parameter
    {
        Low,
        LowMid,
        HighMid,
        High,
        Count
    };

    FxEQ4();
};
