#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/Jc120Body.h"

// The JC-120 solid-state combo's signature voicing: its own cabinet, spanning the same time at every rate.
class ampJC120Orlo : public FixedAmpFrame
{
public:
    using enum jc120::Knob;

    ampJC120Orlo();
};
