#pragma once

#include "Amp/FixedAmpFrame.h"

// The Twin combo with five knobs: the tone stack before a push-pull pair of
// rational power-tube curves, no presence stage.
class ampTwinNewCtrl : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Middle,
        Bass,
        Master,
        KnobCount
    };

    ampTwinNewCtrl();
};
