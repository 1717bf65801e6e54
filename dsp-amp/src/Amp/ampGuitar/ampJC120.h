#pragma once

#include "Amp/FixedAmpFrame.h"
#include "Amp/ampGuitar/Jc120Body.h"

// The JC-120 solid-state combo.
class ampJC120 : public FixedAmpFrame
{
public:
    using enum jc120::Knob;

    ampJC120();
};
