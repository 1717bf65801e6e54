#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation Klon Centaur: a fixed 150 Hz high-pass and -8 dB low shelf, the rational curve at pre gain 2 and post gain 0.5, a 20 Hz DC blocker, 1200 Hz low-pass and the treble shelf at 1000 Hz (-8..+8 dB).
class fxKlonCentaur : public RationalDriveFrame
{
public:
    enum Knob
    {
        Gain,
        Treble,
        Output,
        KnobCount
    };

    fxKlonCentaur();
};
