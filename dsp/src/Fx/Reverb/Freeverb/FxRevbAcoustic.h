#pragma once

#include "Common/Reverb/Freeverb/AcousticReverbFrame.h"

// The first-generation acoustic reverb: a given value's text is the plain tenths.
class FxRevbAcoustic : public AcousticReverbFrame
{
public:
    FxRevbAcoustic() : AcousticReverbFrame(false) { start(); }
};
