#include "Pitch/PvPitchShiftDn.h"

#include <algorithm>

void PvPitchShiftDn::setSemitone(float semitones)
{
    targetSemitone = std::clamp(semitones, -24.0f, 0.0f);
}

void PvPitchShiftDn::runIteration()
{
    glideStep();
    readHopIntoFrame();

    analyseFrame(magnitude.data, kBins);
    synthesise(magnitude.data, kBins);
    crossfadeWithPrevious();

    seamBegin();
    if (gliding())
        seamRamp(32);
    seamEnd();

    float* emitted = currentFrame();
    flipSelectors();
    slideFrame();
    hopResampler.setParameter(1, 1.0f / ratio);
    hopResampler.process_fixed_outsize(emitted, hopChunk.data, H, analysisHop);
    output.write(hopChunk.data, analysisHop);
}
