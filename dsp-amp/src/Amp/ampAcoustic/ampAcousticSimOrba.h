#pragma once

#include "Amp/ampAcoustic/AcousticBodySimFrame.h"

// The body simulator on the Orba guitar-type bodies.
class ampAcousticSimOrba : public AcousticBodySimFrame
{
public:
    ampAcousticSimOrba();
};
