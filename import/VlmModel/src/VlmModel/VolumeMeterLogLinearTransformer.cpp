/*
 * Converts between decibels and a meter position with two formulas that meet at the split point;
 * the two methods are inverses within the range, and both clamp at its ends.
 */
#include "VlmModel/VolumeMeterLogLinearTransformer.h"

#include <algorithm>
#include <cmath>

float VolumeMeterLogLinearTransformer::scaleForDb(float dB) const
{
    if (dB >= kMaxDb)
        return 1.0f;
    if (std::isnan(dB) || dB <= kMinDb)
        return 0.0f;
    if (dB == splitDb)
        return splitScale;
    float scale = 0.0f;
    // With a split of 0.5 at -12 dB, -3 dB gives 0.5 + 0.5 * 9 / 18 = 0.75. The branch below needs
    // a negative splitDb, since the logarithm of 0 is not finite.
    if (dB > splitDb)
        scale = splitScale + (1.0f - splitScale) * (dB - splitDb) / (kMaxDb - splitDb);
    else
        scale = splitScale * (std::log(std::fabs(dB)) - std::log(std::fabs(kMinDb))) /
                (std::log(std::fabs(splitDb)) - std::log(std::fabs(kMinDb)));
    return std::clamp(scale, 0.0f, 1.0f);
}

float VolumeMeterLogLinearTransformer::dbForScale(float scale) const
{
    if (scale <= 0.0f)
        return kMinDb;
    if (scale >= 1.0f)
        return kMaxDb;
    if (scale == splitScale)
        return splitDb;
    float dB = 0.0f;
    if (scale > splitScale)
        dB = splitDb + (kMaxDb - splitDb) * (scale - splitScale) / (1.0f - splitScale);
    else if (scale < splitScale)
        dB = -std::exp(std::log(std::fabs(kMinDb)) +
                       (scale / splitScale) * (std::log(std::fabs(splitDb)) - std::log(std::fabs(kMinDb))));
    else
        return 0.0f; // NaN
    return std::clamp(dB, kMinDb, kMaxDb);
}
