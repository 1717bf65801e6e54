#pragma once

#include "Amp/FixedAmpFrame.h"

// The ENGL signature with its bright mode, in switchable pre, tone and power sections.
class ampENGLOrloTRV : public FixedAmpFrame
{
public:
    ampENGLOrloTRV();
};
