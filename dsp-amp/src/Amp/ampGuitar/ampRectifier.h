#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The Rectifier head: its own steep curve pair, and a switch that drops the
// 2270 Hz output shelf from 0.5 on.
class ampRectifier : public FixedAmpFrame
{
public:
    using enum rectknob::Knob;
    static constexpr int Switch = 6;
    static constexpr int KnobCount = 7;

    ampRectifier();
};
