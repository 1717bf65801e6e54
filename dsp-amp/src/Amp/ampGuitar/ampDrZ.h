#pragma once

#include "Amp/FixedAmpFrame.h"

// The Dr. Z combo: three knobs, the stack's middle held at 0.5.
class ampDrZ : public FixedAmpFrame
{
public:
    enum Knob
    {
        Treble,
        Bass,
        PreampVol,
        KnobCount
    };

    ampDrZ();
};
