#pragma once

#include "Common/Reverb/Freeverb/AcousticReverbFrame.h"

// The second-generation acoustic reverb: a given level reads in dB as the stored one does.
class FxRevbAcousticOrba : public AcousticReverbFrame
{
public:
    FxRevbAcousticOrba() : AcousticReverbFrame(true) { start(); }
};
