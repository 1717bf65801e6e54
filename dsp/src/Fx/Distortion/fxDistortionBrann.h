#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// A signature distortion: the TS9 chain with a tapered gain and a 1723 Hz low-pass.
class fxDistortionBrann : public DrivePedalFrame
{
public:
    enum Knob
    {
        Level,
        Tone,
        Gain,
        KnobCount
    };

    fxDistortionBrann();
};
