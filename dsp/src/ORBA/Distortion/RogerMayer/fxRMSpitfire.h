#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The Spitfire: 200 Hz high-pass, the rational curve at pre gain 2, 3000 Hz low-pass, no tone.
class fxRMSpitfire : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Level,
        KnobCount
    };

    fxRMSpitfire();
};
