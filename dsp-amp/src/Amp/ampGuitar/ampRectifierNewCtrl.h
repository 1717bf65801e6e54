#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/FiveKnobControls.h"

// The Rectifier with five knobs; its presence knob is held at 0.6 and its
// output shelf always runs.
class ampRectifierNewCtrl : public FixedAmpFrame
{
public:
    using enum fiveknob::Knob;

    ampRectifierNewCtrl();
};
