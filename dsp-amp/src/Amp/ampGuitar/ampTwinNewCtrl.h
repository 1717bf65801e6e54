#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/FiveKnobControls.h"

// The Twin combo with five knobs: the tone stack before a push-pull pair of
// rational power-tube curves, no presence stage.
class ampTwinNewCtrl : public FixedAmpFrame
{
public:
    using enum fiveknob::Knob;

    ampTwinNewCtrl();
};
