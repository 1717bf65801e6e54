#pragma once

#include "Common/Filter/ManleyPultecFrame.h"

// The stereo program equaliser, first model: shelves of slope argument 0.7,
// the high boost peak 20 b dB with Q = 1.3 w + 0.7.
class fxManleyPultecEQ : public ManleyPultecFrame
{
public:
    fxManleyPultecEQ();
};
