#pragma once

#include "Amp/FixedAmpFrame.h"

// The JC-120 signature without cabinet: conditioning and volume in the pre section, the
// curve pair in the power section, the bright shelf between tone and power whatever the switches.
class ampJC120OrloTRV : public FixedAmpFrame
{
public:
    ampJC120OrloTRV();
};
