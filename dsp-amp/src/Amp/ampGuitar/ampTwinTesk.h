#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/TwinTeskBody.h"

// The Twin's signature voicing: a master volume, a brighter switch, a low shelf
// in place of the output high-pass and a cabinet spanning the same time at every rate.
class ampTwinTesk : public FixedAmpFrame
{
public:
    using enum twintesk::Knob;

    ampTwinTesk();
};
