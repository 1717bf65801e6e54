#pragma once

#include "Amp/FixedAmpFrame.h"

// The Vox AC30 Top Boost combo: no input high-pass, DC blockers with a fixed
// pole, the presence after the master, and a boost switch that is on only at 1.
class ampAC30TB : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Bass,
        Presence,
        Master,
        Boost,
        KnobCount
    };

    ampAC30TB();
};
