/*
 * Compresses one band sample by sample: the setters map knob values to times, levels and gains,
 * and process follows the peak level, derives a gain from it and multiplies the input. The
 * envelope, smoothed make-up and smoothed threshold carry over between blocks. clearBrokenStates
 * restores the envelope and gains once one of them is NaN or infinite.
 */
#include "Mastering/compressor.h"
#include "Core/Glide.h"

#include "Dynamics/EnvelopeCoefficient.h"
#include "Mastering/MasteringLaws.h"

#include <cmath>

namespace Mastering
{
void compressor::setAttack(float x)
{
    attackSeconds = (99.5f * x + 0.5f) / 1000.0f;
    attackCoefficient = envelopeCoefficient(attackSeconds, sampleRate);
}

void compressor::setRelease(float x)
{
    releaseSeconds = (1980.0f * x + 20.0f) / 1000.0f;
    releaseCoefficient = envelopeCoefficient(releaseSeconds, sampleRate);
}

void compressor::setThreshold(float x)
{
    thresholdDb = 60.0f * x - 60.0f;
    thresholdGain = std::pow(10.0f, thresholdDb / 20.0f);
}

void compressor::setRatio(float x)
{
    // Runs from 1:1 at x = 0 to 10:1 at x = 1.
    ratio = std::pow(10.0f, x);
}

void compressor::setGain(float x)
{
    makeupGain = std::pow(10.0f, (24.0f * x - 12.0f) / 20.0f);
}

void compressor::process(const float* in, float* out, int n)
{
    // A ratio of 4 gives -0.75: a level 12 dB over the threshold is cut by 9 dB and stays 3 dB
    // over.
    const float exponent = 1.0f / ratio - 1.0f;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        smoothedMakeup = static_cast<float>(smoothedMakeup + 0.01 * (static_cast<double>(makeupGain) - smoothedMakeup));
        smoothedThresholdDb = static_cast<float>(smoothedThresholdDb
                                                 + 0.01 * (static_cast<double>(thresholdDb) - smoothedThresholdDb));
        envelope = envelope - releaseCoefficient * envelope;
        const float level = std::fabs(x);
        if (level > envelope)
            envelope = gliderule::InFloat::next(envelope, level, attackCoefficient);
        // A floor of -100 dB, well under the lowest knob threshold of -60 dB.
        const float e = envelope < 1e-5f ? 1e-5f : envelope;
        reduction = thresholdGain > e ? 1.0f : std::pow(e / std::pow(10.0f, smoothedThresholdDb / 20.0f), exponent);
        totalGain = smoothedMakeup * reduction;
        out[i] = totalGain * x;
    }
}

float compressor::getCurrentReducedGain() const
{
    return mastering::peakDb(totalGain);
}

void compressor::clearBrokenStates()
{
    if (!std::isfinite(envelope) || !std::isfinite(reduction) || !std::isfinite(totalGain))
    {
        envelope = 0.0f;
        reduction = 1.0f;
        totalGain = smoothedMakeup;
    }
}
} // namespace Mastering
