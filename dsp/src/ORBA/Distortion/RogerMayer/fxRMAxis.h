#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"

// The Axis: a 20 Hz input high-pass and the fuzzVol fuzz control into the asymmetric clip curve, 1000 Hz post low-pass.
class fxRMAxis : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Fuzz,
        Level,
        KnobCount
    };

    fxRMAxis();
};
