#pragma once

#include "Amp/FixedAmpFrame.h"

// The ENGL with a Greenback cabinet whose length follows the rate.
class ampENGLBrann : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Bass,
        Middle,
        Treble,
        Master,
        Presence,
        KnobCount
    };

    ampENGLBrann();
};
