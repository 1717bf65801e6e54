#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The lead channel of the boutique head: a "Lead" switch that lifts both
// curves from 16 dB to 25 and 20 dB, the "Freq" peak and presence switches.
class ampGurusClean : public FixedAmpFrame
{
public:
    using enum channelknob::Knob;
    static constexpr int Lead = 5;
    static constexpr int Freq = 6;
    static constexpr int Presence = 7;
    static constexpr int KnobCount = 8;

    ampGurusClean();
};
