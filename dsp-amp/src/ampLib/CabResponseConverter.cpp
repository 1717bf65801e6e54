/*
 * Brings a cabinet response from 44100 Hz to the running rate and fits it to a fixed number of
 * taps. A failed conversion returns before it writes to the result, so the caller's earlier taps
 * survive.
 */
#include "ampLib/CabResponseConverter.h"

#include "ampLib/CabCatalog.h"
#include "ampLib/CabDatabase.h"
#include "ampLib/ImpulseResponseConversion.h"

#include <algorithm>

namespace
{
constexpr float kSourceRate = 44100.0f;
// Outputs the converted response may occupy: room for 1.5 times the ideal
// count; below half or above about 8.7 times the 942 source samples the
// conversion is refused.
constexpr double kCabResponseConverterCapacityFactor = 1.5;
constexpr int kSmallestCapacity = 471;
constexpr int kLargestCapacity = 8228;
} // namespace

int CabResponseConverter::workingLength(float rate, int previous)
{
    const int index = CabDatabase::rateIndexOf(rate);
    return index < 0 ? previous : CabCatalog::kStoredRates[index].length;
}

bool CabResponseConverter::convert(const float* source, int sourceLength, float rate, int L, Result& out)
{
    if (source == nullptr || sourceLength <= 0 || L <= 0)
        return false;
    // At the source rate the samples are copied without resampling, cut or zero-padded to L.
    if (rate == kSourceRate)
    {
        out.taps.assign(static_cast<size_t>(L), 0.0f);
        std::copy(source, source + std::min(L, sourceLength), out.taps.begin());
        out.levelCorrection = 1.0f;
        out.convertedCount = std::min(L, sourceLength);
        return true;
    }
    const float ratio = rate / kSourceRate;
    // At 48000 Hz, 942 samples give 942 * 1.0884 * 1.5, truncated to 1537. For that length the
    // limits admit ratios from about 0.33 to 5.8.
    const int capacity =
        static_cast<int>(sourceLength * static_cast<double>(ratio) * kCabResponseConverterCapacityFactor);
    if (!(capacity >= kSmallestCapacity && capacity <= kLargestCapacity))
        return false;

    const ImpulseResponseConversion converted =
        convertImpulseResponse(resampler, source, sourceLength, ratio, capacity);
    out.convertedCount = converted.count;
    out.levelCorrection = converted.levelCorrection;
    out.taps.assign(static_cast<size_t>(L), 0.0f);
    // The smaller count guards both ends: a long conversion is cut at L, a short one leaves the
    // zeros assigned above.
    std::copy(converted.samples.begin(), converted.samples.begin() + std::min(L, converted.count), out.taps.begin());
    return true;
}
