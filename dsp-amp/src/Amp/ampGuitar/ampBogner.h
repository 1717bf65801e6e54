#pragma once

#include "Amp/FixedAmpFrame.h"

// The Bogner head: the sag before the tone controls, and a switch that sets both
// curves from 25 and 20 dB to 14 dB.
class ampBogner : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Middle,
        Bass,
        Presence,
        Master,
        Switch,
        KnobCount
    };

    ampBogner();
};
