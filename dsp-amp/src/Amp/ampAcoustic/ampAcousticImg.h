#pragma once

#include "Amp/ampAcoustic/AcousticImagingFrame.h"

// Body imaging on the plain acoustic-type bodies, with the type also held at index 6.
class ampAcousticImg : public AcousticImagingFrame
{
public:
    ampAcousticImg();
};
