#pragma once

#include "Amp/ampAcoustic/AcousticImagingFrame.h"

// Body imaging on the Aura acoustic-type bodies.
class ampAcousticImgAura : public AcousticImagingFrame
{
public:
    ampAcousticImgAura();
};
