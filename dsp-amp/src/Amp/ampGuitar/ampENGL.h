#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The ENGL head: a fixed input shelf, two low-passes between its curves, the
// presence before the "Fire625" tone stack.
class ampENGL : public FixedAmpFrame
{
public:
    using enum englknob::Knob;
    static constexpr int KnobCount = 6;

    ampENGL();
};
