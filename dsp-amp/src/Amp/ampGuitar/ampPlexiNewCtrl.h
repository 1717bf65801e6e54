#pragma once

#include "Amp/FixedAmpFrame.h"

// The Plexi with five knobs (preamp, treble, middle, bass, master); its
// presence knob is held at 0.64.
class ampPlexiNewCtrl : public FixedAmpFrame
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

    ampPlexiNewCtrl();
};
