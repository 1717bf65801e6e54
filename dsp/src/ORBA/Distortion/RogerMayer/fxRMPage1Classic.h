#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The Page 1 Classic: type 1 drive taper, 500 Hz high-pass, the rational curve at pre gain 2, 1000 Hz low-pass and the TS9-set tone.
class fxRMPage1Classic : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    fxRMPage1Classic();
};
