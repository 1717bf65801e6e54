#pragma once

#include "Common/SustainCompFrame.h"

// Second-generation sustain compressor: 5 ms attack, 0 .. +30 dB output,
// threshold 0 .. -36 dB and ratio 1.41 .. 31.6 over the sustain knob.
class FxRedComp : public SustainCompFrame
{
public:
    FxRedComp();
};
