#pragma once

#include "Amp/FixedAmpFrame.h"

// The Redhead: an aural knob table, swept middle band and two shelving switches.
class ampRedhead : public FixedAmpFrame
{
public:
    enum Knob
    {
        Transency,
        Turbo,
        PreampVol,
        Aural,
        Bass,
        Mid,
        MidFreq,
        Treble,
        KnobCount
    };

    ampRedhead();
};
