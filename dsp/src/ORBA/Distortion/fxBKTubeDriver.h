#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation BK Tube Driver: type 1 drive taper, 100 Hz high-pass, the rational curve, treble and bass shelves (-10..+10 dB), a fixed mid cut and an output gain of 0.5.
class fxBKTubeDriver : public RationalDriveFrame
{
public:
    enum Knob
    {
        Level,
        Treble,
        Bass,
        Drive,
        KnobCount
    };

    fxBKTubeDriver();
};
