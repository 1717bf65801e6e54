/*
 * Shifts pitch down: an iteration takes 256 input samples, synthesises a hop H, 64 at -24
 * semitones, and appends 256 output samples.
 */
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

    emitResampledHop();
}
