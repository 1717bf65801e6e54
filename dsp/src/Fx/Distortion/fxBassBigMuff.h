#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// The Bass Big Muff: the Big Muff chain on the gentler TS9 curve, blended with the dry bass.
class fxBassBigMuff : public DrivePedalFrame
{
public:
    enum Knob
    {
        Sustain,
        Tone,
        Blend,
        KnobCount
    };

    fxBassBigMuff();
};
