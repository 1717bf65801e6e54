#pragma once

#include "Common/Filter/ManleyPultecFrame.h"

// The remodelled stereo program equaliser: low boost and high cut shelves of
// slope argument 1.0, the high boost peak 20 b (0.5 w + 0.5) dB with
// Q = 0.7 w + 0.3, so the bandwidth knob also scales the boost.
class fxManleyPultecEQOrba2 : public ManleyPultecFrame
{
public:
    fxManleyPultecEQOrba2();
};
