#pragma once

#include "Amp/FixedAmpFrame.h"

// The Orange AD30 head with both channels: its switch ("Knob", drive at 0.5
// or more) sets the curves, the input and inter-curve shelves, the preamp
// table and the output gain. No presence knob, no sag.
class ampAD30 : public FixedAmpFrame
{
public:
    enum Knob
    {
        Master,
        Treble,
        Middle,
        Bass,
        PreampVol,
        Channel,
        KnobCount
    };

    ampAD30();
};
