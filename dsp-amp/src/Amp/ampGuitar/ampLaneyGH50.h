#pragma once

#include "Amp/FixedAmpFrame.h"

// The Laney GH50 head: a taper as preamp volume and a switch that raises both
// curves by 6 dB.
class ampLaneyGH50 : public FixedAmpFrame
{
public:
    enum Knob
    {
        Presence,
        Bass,
        Middle,
        Treble,
        Master,
        PreampVol,
        Switch,
        KnobCount
    };

    ampLaneyGH50();
};
