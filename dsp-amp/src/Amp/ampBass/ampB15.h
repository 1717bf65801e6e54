#pragma once

#include "Amp/FixedAmpFrame.h"

// The Portaflex B15: two bands and, at twice the rate, a channel of two
// quartic curves or an unequal push-pull pair.
class ampB15 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Bass,
        Channel,
        KnobCount
    };

    ampB15();
};
