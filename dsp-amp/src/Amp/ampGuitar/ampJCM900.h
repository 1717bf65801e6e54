#pragma once

#include "Amp/FixedAmpFrame.h"

// The JCM900 head: shelving input filters, a low-pass between its curves,
// and a cabinet of its own chosen at 44100 and 32000 Hz.
class ampJCM900 : public FixedAmpFrame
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
        KnobCount
    };

    ampJCM900();
};
