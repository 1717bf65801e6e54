#pragma once

#include "Amp/ampAcoustic/AcousticImagingFrame.h"

// Body imaging on the TRV bodies: type gains, gliding mix and level.
class ampAcousticImgTRV : public AcousticImagingFrame
{
public:
    ampAcousticImgTRV();
};
