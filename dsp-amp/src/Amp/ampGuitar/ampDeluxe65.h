#pragma once

#include "Amp/FixedAmpFrame.h"

// The Deluxe Reverb 1965: no middle knob (the stack's middle input is the preamp
// volume, taken when treble or bass moves) and a hotter pair between anti-alias filters.
class ampDeluxe65 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Treble,
        Bass,
        Bright,
        KnobCount
    };

    ampDeluxe65();
};
