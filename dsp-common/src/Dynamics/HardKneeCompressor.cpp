/*
 * Glides the threshold once per sample and turns the envelope's level into a linear gain.
 */
#include "Dynamics/HardKneeCompressor.h"

#include "Core/Decibels.h"

namespace
{
constexpr float kSmoothingShare = 0.01f;
}

HardKneeLaw::HardKneeLaw()
{
    smoothed.setCoefficient(kSmoothingShare);
}

float HardKneeLaw::gainFor(float envelope)
{
    const float smoothedDb = smoothed.step();
    const float level = compressorLevelDb(envelope);
    reached = !(thresholdDb > level);
    // At ratio 4, a level 12 dB above the glided threshold gives -9 dB.
    const float change = reached ? (level - smoothedDb) * (1.0f / ratio - 1.0f) : 0.0f;
    gain = dbToGain(change);
    return gain;
}

HardKneeCompressor::HardKneeCompressor()
{
    output.setCoefficient(kSmoothingShare);
}
