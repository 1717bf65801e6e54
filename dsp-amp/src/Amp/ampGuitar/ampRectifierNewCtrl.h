#pragma once

#include "Amp/FixedAmpFrame.h"

// The Rectifier with five knobs; its presence knob is held at 0.6 and its
// output shelf always runs.
class ampRectifierNewCtrl : public FixedAmpFrame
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

    ampRectifierNewCtrl();
};
