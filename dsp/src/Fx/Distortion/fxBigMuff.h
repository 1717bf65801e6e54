#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// The Big Muff guitar fuzz: a 1500 Hz low-pass ahead of the Muff curve, two low-passes after it
// and the Muff tone set.
class fxBigMuff : public DrivePedalFrame
{
public:
    enum Knob
    {
        Volume,
        Tone,
        Sustain,
        KnobCount
    };

    fxBigMuff();
};
