#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"

// The Octavia Classic: the Octavia with a tone high shelf at 1500 Hz (-9..+3 dB) ahead of the level.
class fxRMOctaviaClassic : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    fxRMOctaviaClassic();
};
