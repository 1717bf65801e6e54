#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// An overdrive on the TS9 curve voiced by the OCD tone set, with a 550 Hz mid cut.
class fxOverdrive : public DrivePedalFrame
{
public:
    enum Knob
    {
        Level,
        Tone,
        Drive,
        KnobCount
    };

    fxOverdrive();
};
