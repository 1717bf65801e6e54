#pragma once

#include "Amp/FixedAmpFrame.h"

// The Rectifier signature with its two shelving knobs, in switchable pre, tone and
// power sections.
class ampRectifierTeskTRV : public FixedAmpFrame
{
public:
    ampRectifierTeskTRV();
};
