#pragma once

#include "Amp/FixedAmpFrame.h"

// The Plexi head: a 244 Hz input high-pass, the preamp knob, two quartic
// tubes at twice the rate, the "JCM800" tone stack, presence after the stack,
// and a Greenback-loaded 4x12 cabinet.
class ampPlexi : public FixedAmpFrame
{
public:
    enum Knob
    {
        Presence,
        Bass,
        Middle,
        Treble,
        Master,
        PreampVol,
        KnobCount
    };

    ampPlexi();
};
