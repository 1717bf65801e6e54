#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"

// The Octavia: a 500 Hz input high-pass and an audio-taper drive into the asymmetric clip curve, 3000 Hz post low-pass.
class fxRMOctavia : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Drive,
        Level,
        KnobCount
    };

    fxRMOctavia();
};
