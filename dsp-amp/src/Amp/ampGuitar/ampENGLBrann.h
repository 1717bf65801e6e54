#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/HeadKnobOrders.h"

// The ENGL with a Greenback cabinet whose length follows the rate.
class ampENGLBrann : public FixedAmpFrame
{
public:
    using enum englknob::Knob;
    static constexpr int KnobCount = 6;

    ampENGLBrann();
};
