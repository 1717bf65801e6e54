#pragma once

#include "Amp/FixedAmpFrame.h"

// The Orange AD200: two quartic curves in series between two volumes.
class ampAD200 : public FixedAmpFrame
{
public:
    enum Knob
    {
        Master,
        Treble,
        Middle,
        Bass,
        Gain,
        KnobCount
    };

    ampAD200();
};
