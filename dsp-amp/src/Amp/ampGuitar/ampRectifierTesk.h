#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// A signature Rectifier with two shelving knobs (250 and 2500 Hz, -15 to +15
// dB) before its curves and no DC blocker after them.
class ampRectifierTesk : public FixedAmpFrame
{
public:
    using enum rectknob::Knob;
    static constexpr int LowShelf = 6;
    static constexpr int HighShelf = 7;
    static constexpr int KnobCount = 8;

    ampRectifierTesk();
};
