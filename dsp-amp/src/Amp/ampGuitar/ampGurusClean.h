#pragma once

#include "Amp/FixedAmpFrame.h"

// The lead channel of the boutique head: a "Lead" switch that lifts both
// curves from 16 dB to 25 and 20 dB, the "Freq" peak and presence switches.
class ampGurusClean : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Master,
        Bass,
        Middle,
        Treble,
        Lead,
        Freq,
        Presence,
        KnobCount
    };

    ampGurusClean();
};
