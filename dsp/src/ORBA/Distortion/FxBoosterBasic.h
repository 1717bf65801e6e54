#pragma once

#include "ORBA/Distortion/BoosterChainFrame.h"

// The clean booster: gain, volume and the bass and treble shelves.
class FxBoosterBasic : public BoosterChainFrame
{
public:
    enum Knob
    {
        Treble,
        Bass,
        Volume,
        Gain,
        KnobCount
    };

    FxBoosterBasic();
};
