/*
 * Passes sound through the phase vocoder at unchanged pitch while an envelope per bin, kept from
 * frame to frame, stands in for the measured magnitudes; the phases still come from the input.
 */
#include "Pitch/PvSmoothAttack.h"
#include "Core/Glide.h"

#include "Core/VectorOps.h"

PvSmoothAttack::PvSmoothAttack() : PvShifterFrame(64, kUnlimitedPass)
{
    spectralEnvelope.resizeTo(kBins);
}

void PvSmoothAttack::reset()
{
    PvShifterFrame::reset();
    vops::clear(spectralEnvelope.data, spectralEnvelope.count);
}

void PvSmoothAttack::runIteration()
{
    glideStep();
    readHopIntoFrame();
    analyseFrame(magnitude.data, kBins);

    // Rise toward the magnitude by `attack`; fall toward 1e-6 (not toward the
    // magnitude) by `decay`.
    float* env = spectralEnvelope.data;
    const float* mag = magnitude.data;
    for (int k = 0; k < kBins; ++k)
    {
        if (mag[k] > env[k])
            env[k] = gliderule::InFloat::next(env[k], mag[k], attack);
        else
            env[k] = gliderule::InFloat::next(env[k], 0.000001f, decay);
    }

    synthesise(env, kBins);
    crossfadeWithPrevious();
    seamBegin();
    seamEnd();

    float* emitted = currentFrame();
    flipSelectors();
    slideFrame();
    // The target stays 0, so H equals the analysis hop and the samples go out without the
    // resampling other variants need.
    output.write(emitted, analysisHop);
}
