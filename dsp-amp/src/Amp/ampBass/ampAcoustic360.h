#pragma once

#include "Amp/FixedAmpFrame.h"

// The Acoustic 360: a driven curve blended with its own input, a tone stack
// and a stepped swept peak.
class ampAcoustic360 : public FixedAmpFrame
{
public:
    enum Knob
    {
        PreampVol,
        Drive,
        Blend,
        Treble,
        Bass,
        PeakFrequency,
        PeakGain,
        KnobCount
    };

    ampAcoustic360();
};
