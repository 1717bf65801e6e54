#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// A signature overdrive: tapered drive, a brighter 1750 Hz low-pass and a wet/dry blend.
class fxOverdriveOrlo : public DrivePedalFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Blend,
        KnobCount
    };

    fxOverdriveOrlo();
};
