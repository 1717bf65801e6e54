/*
 * Computes a squared-cosine gain one sample at a time from a running counter, while rate and depth
 * glide toward their targets.
 */
#include "ORBA/Modulation/EnsembleVibrato.h"

#include "Core/LibCommon.h"
#include "Core/Glide.h"

#include <climits>
#include <cmath>

namespace
{
constexpr double kEnsembleVibratoRateShare = 0.01;
constexpr double kEnsembleVibratoDepthShare = 0.0005;
constexpr float kDepthSnap = 0.00001f;
} // namespace

float EnsembleVibrato::next()
{
    rate = gliderule::InDouble::next(rate, rateTarget, kEnsembleVibratoRateShare);
    const float moved = gliderule::InDouble::next(depth, depthTarget, kEnsembleVibratoDepthShare);
    // The snap ends the glide exactly on the target.
    depth = std::fabs(depthTarget - moved) < kDepthSnap ? depthTarget : moved;
    const float c = std::cos(static_cast<float>(counter) * LibCommon::twoPi * rate / LibCommon::sampleRate);
    gain = c * c * depth;
    // A rate of zero never reaches the restart below, so this stops the counter from overflowing.
    if (counter < INT_MAX)
        ++counter;
    // One period of the cosine (two of its square), then the count restarts.
    if (!(static_cast<float>(counter) * rate < LibCommon::sampleRate))
        counter = 0;
    return gain;
}
