#pragma once

#include "ORBA/Filter/SectionEqFrame.h"

// Seven-band bass equaliser: a steep 50 Hz shelf, peaks at 120, 400, 500, 800
// and 4500 Hz, a steep 10 kHz shelf.
class FxBassEQ : public SectionEqFrame
{
public:
    enum Parameter
    {
        Band50Hz,
        Band120Hz,
        Band400Hz,
        Band500Hz,
        Band800Hz,
        Band4500Hz,
        Band10kHz,
        Count
    };

    FxBassEQ();
};
