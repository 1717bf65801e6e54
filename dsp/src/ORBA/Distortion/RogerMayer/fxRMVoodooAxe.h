#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"

// The Voodoo-Axe: the Axis with a tone low shelf at 800 Hz (-9..+3 dB) after the level.
class fxRMVoodooAxe : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Fuzz,
        Tone,
        Level,
        KnobCount
    };

    fxRMVoodooAxe();
};
