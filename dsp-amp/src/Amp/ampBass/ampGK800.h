#pragma once

#include "Amp/FixedAmpFrame.h"

// The GK800: four fixed bands, a low cut, a high boost and the contour switch.
class ampGK800 : public FixedAmpFrame
{
public:
    enum Knob
    {
        Volume,
        Treble,
        HiMiddle,
        LoMiddle,
        Bass,
        LoCut,
        HiBoostSW,
        Contour,
        KnobCount
    };

    ampGK800();
};
