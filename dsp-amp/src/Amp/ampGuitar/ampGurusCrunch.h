#pragma once

#include "Amp/FixedAmpFrame.h"

// The crunch channel of the boutique head: curves at 14 and 16 dB, the
// "Freq" peak and presence switches.
class ampGurusCrunch : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Master,
        Bass,
        Middle,
        Treble,
        Freq,
        Presence,
        KnobCount
    };

    ampGurusCrunch();
};
