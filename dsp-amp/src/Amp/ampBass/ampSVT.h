#pragma once

#include "Amp/FixedAmpFrame.h"

// The Ampeg SVT: bright, ultra-high and ultra-low switches, a three-way middle
// band and the push-pull pair at the base rate.
class ampSVT : public FixedAmpFrame
{
public:
    enum Knob
    {
        Bright,
        UltraHigh,
        Mid,
        UltraLo,
        PreampVol,
        Treble,
        Middle,
        Bass,
        KnobCount
    };

    ampSVT();
};
