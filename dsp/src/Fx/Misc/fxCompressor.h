#pragma once

#include "Common/SustainCompFrame.h"

// First-generation sustain compressor: 0.1 ms attack, 0 .. +16 dB output,
// threshold -36 .. 0 dB and ratio 1.78 .. 316 over the sustain knob.
class fxCompressor : public SustainCompFrame
{
public:
    fxCompressor();
};
