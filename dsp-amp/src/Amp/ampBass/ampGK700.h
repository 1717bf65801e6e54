#pragma once

#include "Amp/FixedAmpFrame.h"

// The GK700RB-II: four fixed bands, a presence table and a 1200 Hz cut knob.
class ampGK700 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Cut,
        Presence,
        Treble,
        Mid700,
        Mid1000,
        Bass,
        KnobCount
    };

    ampGK700();
};
