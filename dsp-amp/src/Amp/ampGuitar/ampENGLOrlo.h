#pragma once

#include "Amp/FixedAmpFrame.h"

// A signature ENGL on the JCM800 stack, presence and master swapped, and a
// mode switch (on above 0.5) that moves its input shelf and inner low-passes
// and raises both curves by 6 dB.
class ampENGLOrlo : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Bass,
        Middle,
        Treble,
        Presence,
        Master,
        Mode,
        KnobCount
    };

    ampENGLOrlo();
};
