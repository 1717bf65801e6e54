#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation DsOne: a fixed 350 Hz high-pass and -6 dB low shelf, the rational curve at pre gain 1.75, 1050 Hz low-pass, +6 dB low shelf and the TS9-set tone.
class FxDsOne : public RationalDriveFrame
{
public:
    enum Knob
    {
        Level,
        Tone,
        Distortion,
        KnobCount
    };

    FxDsOne();
};
