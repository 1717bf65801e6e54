#pragma once

#include "Amp/FixedAmpFrame.h"

// The ENGL signature without a mode, in switchable pre, tone and power sections.
class ampENGLBrannTRV : public FixedAmpFrame
{
public:
    ampENGLBrannTRV();
};
