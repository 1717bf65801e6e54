#pragma once

#include "Amp/ampAcoustic/AcousticBodySimFrame.h"

// The body simulator on the plain guitar-type bodies.
class ampAcousticPro : public AcousticBodySimFrame
{
public:
    ampAcousticPro();
};
