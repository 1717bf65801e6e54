#pragma once

#include "Amp/FixedAmpFrame.h"

// The two-channel EVH signature, in switchable pre, tone and power sections; its
// knob tables are the 44.1 kHz numbers at every rate.
class ampEvhBrannTRV : public FixedAmpFrame
{
public:
    ampEvhBrannTRV();
};
