/*
 * Splits each sample into three bands with two one-pole low-passes, compresses the middle one and
 * adds the three together again. The envelope and both filters carry over from call to call, so
 * block size does not change the result. designForRate() has to run before process(), since it
 * sets the corners.
 */
#include "ORBA2/Reverb/SpringReverb/SpringBandCompressor.h"

#include "Core/Glide.h"

#include <cmath>

namespace
{
constexpr float kThresholdDb = -70.0f;
// The ratio setting 12 as the core expresses it: log2(1 + 12).
constexpr float kSpringBandCompressorRatio = 3.700439f;
// Knee 35 dB wide: half the threshold's magnitude.
constexpr float kKneeShare = 0.5f;
// The time constants count internal samples, so they need no scaling by the host rate.
constexpr float kInternalRate = 22050.0f;
constexpr float kEnvelopeFloor = 1e-5f;
} // namespace

SpringBandCompressor::SpringBandCompressor()
    : attack(static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * kInternalRate)))),
      release(static_cast<float>(1.0 - std::exp(-1.0 / (0.03 * kInternalRate))))
{
    law.setThreshold(kThresholdDb);
    law.setKnee(kKneeShare);
    law.setRatio(kSpringBandCompressorRatio);
}

void SpringBandCompressor::designForRate(float rateRatio)
{
    lowBand.resetToConstruction();
    upperEdge.resetToConstruction();
    lowBand.setLPF(2000.0f * rateRatio);
    upperEdge.setLPF(4000.0f * rateRatio);
    envelope = 0.0f;
}

void SpringBandCompressor::reset()
{
    lowBand.reset();
    upperEdge.reset();
    envelope = 0.0f;
}

void SpringBandCompressor::process(float* x, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float lo2 = x[i], lo4 = x[i];
        lowBand.process(&lo2, &lo2, 1);
        upperEdge.process(&lo4, &lo4, 1);
        const float high = x[i] - lo4;
        // The bands are differences of the same two filters, so at unity gain lo2 + band + high
        // adds up to x[i] again, apart from rounding.
        float band = lo4 - lo2;
        const float magnitude = std::fabs(band);
        // Release is applied on each sample, and attack then pulls the envelope up only if the
        // band is still louder.
        envelope -= release * envelope;
        if (magnitude > envelope)
            envelope = gliderule::InFloat::next(envelope, magnitude, attack);
        // The floor keeps log10 away from 0: silence reads as -100 dB.
        const float level = 20.0f * std::log10(envelope < kEnvelopeFloor ? kEnvelopeFloor : envelope);
        const float gainDb = law.gainChangeDb(level, kThresholdDb);
        if (gainDb != 0.0f)
            band *= std::pow(10.0f, gainDb / 20.0f);
        x[i] = lo2 + band + high;
    }
}
