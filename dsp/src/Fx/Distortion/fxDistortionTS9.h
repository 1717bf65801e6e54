#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// The TS9 overdrive: drive gain into the TS9 curve, 723 Hz low-pass, TS9 tone set and a level
// that reaches past unity (the taper at 1.2 x knob).
class fxDistortionTS9 : public DrivePedalFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    fxDistortionTS9();
};
