/*
 * Maps knob values to law and envelope settings, then derives a gain from each input sample and
 * applies it with the make-up. The setters change targets and coefficients, while process() owns
 * the glides and leaves its last gain for the meter.
 */
#include "ORBA2/Compressor/compressor.h"

#include "Core/Decibels.h"
#include "Core/Glide.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>

namespace ORBA
{
namespace
{
constexpr float kCompressorSmoothingShare = 0.01f;
}

compressor::compressor()
{
    // Until the owner sets them: no compression, instant envelope, unity make-up, no knee.
    law.setRatio(1.0f);
}

void compressor::setAttack(float x)
{
    const double seconds = (99.5 * x + 0.5) / 1000.0;
    envelope.setAttackShare(envelopeCoefficient(seconds, sampleRate));
}

void compressor::setRelease(float x)
{
    const double seconds = (1980.0 * x + 20.0) / 1000.0;
    envelope.setReleaseShare(envelopeCoefficient(seconds, sampleRate));
}

void compressor::setThreshold(float x)
{
    // Rises with the knob: 0.5 gives -7 dB.
    law.setThreshold(26.0f * x - 20.0f);
}

void compressor::setRatio(float x)
{
    law.setRatio(std::pow(10.0f, x));
}

void compressor::setGain(float x)
{
    makeUp = dbToGain(24.0f * x - 12.0f);
}

void compressor::process(const float* in, float* out, int n)
{
    // The target is fixed for the block; the law receives the gliding value instead.
    const float threshold = law.threshold();
    for (int i = 0; i < n; ++i)
    {
        // Starts at 0, so the first samples after construction fade in.
        smoothedMakeUp = gliderule::InFloat::next(smoothedMakeUp, makeUp, kCompressorSmoothingShare);
        smoothedThreshold = gliderule::InFloat::next(smoothedThreshold, threshold, kCompressorSmoothingShare);
        // Read before out[i] is written, which lets the buffers coincide.
        const float x = in[i];
        const float level = compressorLevelDb(envelope.track(std::fabs(x)));
        meterGain = dbToGain(law.gainChangeDb(level, smoothedThreshold));
        out[i] = meterGain * x * smoothedMakeUp;
    }
}

float compressor::getCurrentReducedGain() const
{
    return gainToDb(meterGain);
}

void compressor::clearBrokenStates()
{
    envelope.clearBrokenStates();
    // Only the meter reads this value back; the next processed sample overwrites it.
    if (!std::isfinite(meterGain))
        meterGain = 1.0f;
}
} // namespace ORBA
