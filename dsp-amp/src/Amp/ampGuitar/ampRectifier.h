#pragma once

#include "Amp/FixedAmpFrame.h"

// The Rectifier head: its own steep curve pair, and a switch that drops the
// 2270 Hz output shelf from 0.5 on.
class ampRectifier : public FixedAmpFrame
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
        Switch,
        KnobCount
    };

    ampRectifier();
};
