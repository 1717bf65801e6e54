#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The Voodoo-1: 100 Hz high-pass, the rational curve, 2500 Hz low-pass and a tone high shelf at 1500 Hz (-12..+6 dB).
class fxRMVoodoo1 : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    fxRMVoodoo1();
};
