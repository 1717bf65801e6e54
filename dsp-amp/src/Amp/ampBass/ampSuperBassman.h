#pragma once

#include "Amp/FixedAmpFrame.h"

// The Super Bassman: a high-passed curve blended under the dry signal, three
// bands and a bright switch.
class ampSuperBassman : public FixedAmpFrame
{
public:
    enum Knob
    {
        Volume,
        Blend,
        Bass,
        MidFrequency,
        Middle,
        Treble,
        Bright,
        KnobCount
    };

    ampSuperBassman();
};
