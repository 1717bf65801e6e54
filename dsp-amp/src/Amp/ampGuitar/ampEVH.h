#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The EVH 5150 head: three input filters, two low-passes between its curves,
// and a switch that lifts the curves from 22 dB to 32.8 and 34.5 dB.
class ampEVH : public FixedAmpFrame
{
public:
    using enum englknob::Knob;
    static constexpr int Switch = 6;
    static constexpr int KnobCount = 7;

    ampEVH();
};
