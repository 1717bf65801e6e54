#pragma once

#include "Amp/FixedAmpFrame.h"

// The bass power amp: three peaking knobs that act at once, a presence table
// and an 8x10 cabinet response.
class ampPoweramp : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Presence,
        Bass,
        Middle,
        Treble,
        KnobCount
    };

    ampPoweramp();
};
