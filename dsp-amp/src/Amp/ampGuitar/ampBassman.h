#pragma once

#include "Amp/FixedAmpFrame.h"

// The tweed Bassman: a low-pass that only a bright switch at 1 takes out, and a
// cabinet and output level that belong to the rate at which they were set.
class ampBassman : public FixedAmpFrame
{
public:
    enum Knob
    {
        Bright,
        Presence,
        Middle,
        Bass,
        Treble,
        PreampVol,
        KnobCount
    };

    ampBassman();
};
