#pragma once

#include "Amp/FixedAmpFrame.h"

// The softest channel of the boutique head: curves at 12 dB, a 54 Hz input
// high-pass, the "Freq" peak and presence switches.
class ampGurusSexy : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Master,
        Bass,
        Middle,
        Treble,
        Freq,
        Presence,
        KnobCount
    };

    ampGurusSexy();
};
