#pragma once

#include "Amp/FixedAmpFrame.h"

// The Twin combo: bright switch, tone stack before a push-pull pair of rational
// power-tube curves, no presence or master.
class ampTwin : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Middle,
        Bass,
        Bright,
        KnobCount
    };

    ampTwin();
};
