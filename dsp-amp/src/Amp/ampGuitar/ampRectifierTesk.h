#pragma once

#include "Amp/FixedAmpFrame.h"

// A signature Rectifier with two shelving knobs (250 and 2500 Hz, -15 to +15
// dB) before its curves and no DC blocker after them.
class ampRectifierTesk : public FixedAmpFrame
{
public:
    enum Knob
    {
        Master,
        Presence,
        Bass,
        Middle,
        Treble,
        PreampVol,
        LowShelf,
        HighShelf,
        KnobCount
    };

    ampRectifierTesk();
};
