#pragma once

#include "Amp/FixedAmpFrame.h"

// The Matchless DC30 combo: no filter between its curves, the presence after
// the master, and no middle knob (the tone stack takes the preamp volume as it
// stood at the last bass or treble change).
class ampMatchlessDC30 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Bass,
        Treble,
        Presence,
        Master,
        KnobCount
    };

    ampMatchlessDC30();
};
