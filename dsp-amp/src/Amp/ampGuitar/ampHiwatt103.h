#pragma once

#include "Amp/FixedAmpFrame.h"

// The Hiwatt 103 head: a bright switch before the curves (a 3500 Hz shelf above
// 0.5, a 2300 Hz low-pass otherwise) and a gain of 3 before the tone controls.
class ampHiwatt103 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Bass,
        Treble,
        Middle,
        Master,
        Presence,
        Bright,
        KnobCount
    };

    ampHiwatt103();
};
