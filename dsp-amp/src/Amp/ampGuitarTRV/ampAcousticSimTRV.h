#pragma once

#include "Amp/ampAcoustic/AcousticBodySimFrame.h"

// The body simulator on the TRV bodies: type gains, gliding body mix and level.
class ampAcousticSimTRV : public AcousticBodySimFrame
{
public:
    ampAcousticSimTRV();
};
