#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The crunch channel of the boutique head: curves at 14 and 16 dB, the
// "Freq" peak and presence switches.
class ampGurusCrunch : public FixedAmpFrame
{
public:
    using enum channelknob::Knob;
    static constexpr int Freq = 5;
    static constexpr int Presence = 6;
    static constexpr int KnobCount = 7;

    ampGurusCrunch();
};
