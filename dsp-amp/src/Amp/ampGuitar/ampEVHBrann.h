#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// A signature 5150 with two channels: red (0.5 or more) is the EVH's chain,
// green a 104 Hz high-pass, a shelf between 22 dB curves, the JCM800 stack
// and a 100 Hz peak. Its knob tables hold the 44.1 kHz numbers at every rate.
class ampEVHBrann : public FixedAmpFrame
{
public:
    using enum englknob::Knob;
    static constexpr int Channel = 6;
    static constexpr int KnobCount = 7;

    ampEVHBrann();
};
