#pragma once

#include "ORBA/Distortion/BoosterChainFrame.h"

// The V810 valve-tone overdrive: a 150 Hz high-pass ahead of the gain, the
// booster curve at +6 dB and a one-pole tone low-pass from 1500 to 10000 Hz.
class fxVoxV810ValveTone : public BoosterChainFrame
{
public:
    enum Knob
    {
        Volume,
        Gain,
        Tone,
        KnobCount
    };

    fxVoxV810ValveTone();
};
