#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The softest channel of the boutique head: curves at 12 dB, a 54 Hz input
// high-pass, the "Freq" peak and presence switches.
class ampGurusSexy : public FixedAmpFrame
{
public:
    using enum channelknob::Knob;
    static constexpr int Freq = 5;
    static constexpr int Presence = 6;
    static constexpr int KnobCount = 7;

    ampGurusSexy();
};
