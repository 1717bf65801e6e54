#pragma once

#include "Amp/FixedAmpFrame.h"

// The ENGL head: a fixed input shelf, two low-passes between its curves, the
// presence before the "Fire625" tone stack.
class ampENGL : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Bass,
        Middle,
        Treble,
        Master,
        Presence,
        KnobCount
    };

    ampENGL();
};
