#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation ShredMaster: type 1 gain taper, 154 Hz high-pass, the rational curve at pre gain 3, bass, treble, a fixed mid cut and contour peaks, the master and an output gain of 0.3.
class fxShredMaster : public RationalDriveFrame
{
public:
    enum Knob
    {
        Gain,
        Bass,
        Contour,
        Treble,
        Master,
        KnobCount
    };

    fxShredMaster();
};
