#pragma once

#include "Amp/FixedAmpFrame.h"

// The Twin signature without cabinet: the curve pair and the master in the power section.
class ampTwinTeskTRV : public FixedAmpFrame
{
public:
    ampTwinTeskTRV();
};
