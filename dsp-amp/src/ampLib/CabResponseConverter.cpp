#include "ampLib/CabResponseConverter.h"

#include "ampLib/CabCatalog.h"
#include "ampLib/CabDatabase.h"

#include <algorithm>

namespace
{
constexpr float kSourceRate = 44100.0f;
// Outputs the converted response may occupy: room for 1.5 times the ideal
// count; below half or above about 8.7 times the 942 source samples the
// conversion is refused.
constexpr double kCapacityFactor = 1.5;
constexpr int kSmallestCapacity = 471;
constexpr int kLargestCapacity = 8228;

double sumOfSquares(const float* v, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += static_cast<double>(v[i]) * v[i];
    return s;
}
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
    if (rate == kSourceRate)
    {
        out.taps.assign(static_cast<size_t>(L), 0.0f);
        std::copy(source, source + std::min(L, sourceLength), out.taps.begin());
        out.levelCorrection = 1.0f;
        out.convertedCount = std::min(L, sourceLength);
        return true;
    }
    const float ratio = rate / kSourceRate;
    const int capacity = static_cast<int>(sourceLength * static_cast<double>(ratio) * kCapacityFactor);
    if (!(capacity >= kSmallestCapacity && capacity <= kLargestCapacity))
        return false;

    resampler.reset();
    resampler.setParameter(0, 0.0f);
    resampler.setParameter(1, ratio);
    buffer.assign(static_cast<size_t>(capacity), 0.0f);
    int count = 0;
    resampler.process(source, buffer.data(), sourceLength, count);
    count = std::clamp(count, 0, capacity);
    out.convertedCount = count;

    // The energy ratio, used as an amplitude factor: a response spread over
    // `ratio` times as many samples convolves to `ratio` times the level.
    const double converted = sumOfSquares(buffer.data(), count);
    out.levelCorrection = converted > 0.0 ? static_cast<float>(sumOfSquares(source, sourceLength) / converted) : 1.0f;
    out.taps.assign(static_cast<size_t>(L), 0.0f);
    std::copy(buffer.begin(), buffer.begin() + std::min(L, count), out.taps.begin());
    return true;
}
