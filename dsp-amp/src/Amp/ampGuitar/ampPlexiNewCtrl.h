#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/FiveKnobControls.h"

// The Plexi with five knobs (preamp, treble, middle, bass, master); its
// presence knob is held at 0.64.
class ampPlexiNewCtrl : public FixedAmpFrame
{
public:
    using enum fiveknob::Knob;

    ampPlexiNewCtrl();
};
