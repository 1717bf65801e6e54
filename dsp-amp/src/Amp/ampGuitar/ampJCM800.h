#pragma once

#include "Amp/FixedAmpFrame.h"

// The JCM800 head: a low shelf between its curves, presence before the tone
// stack, and a switch that pushes the second curve from 14 to 22 dB.
class ampJCM800 : public FixedAmpFrame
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

    ampJCM800();
};
