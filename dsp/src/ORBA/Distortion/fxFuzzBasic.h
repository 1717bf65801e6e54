#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"

// The second-generation basic fuzz: the Axis chain with its knobs in the other order.
class fxFuzzBasic : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Level,
        Fuzz,
        KnobCount
    };

    fxFuzzBasic();
};
