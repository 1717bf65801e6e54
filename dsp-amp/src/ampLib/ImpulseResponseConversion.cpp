/*
 * Resamples a response into a zero-filled buffer of fixed capacity, then compares the energy
 * before and after to derive the level correction.
 */
#include "ampLib/ImpulseResponseConversion.h"

#include "Oversampling/Resample.h"

#include <algorithm>

namespace
{
double sumOfSquares(const float* v, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += static_cast<double>(v[i]) * v[i];
    return s;
}
} // namespace

ImpulseResponseConversion convertImpulseResponse(Resample& resampler, const float* source, int n, float ratio,
                                                 int capacity)
{
    ImpulseResponseConversion out;
    // Sized before the input check, so a null or empty source still returns a full buffer of
    // zeros, with count 0 and correction 1.
    out.samples.assign(static_cast<size_t>(std::max(capacity, 0)), 0.0f);
    if (source == nullptr || n <= 0 || capacity <= 0)
        return out;
    resampler.reset();
    resampler.setParameter(0, 0.0f);
    resampler.setParameter(1, ratio);
    int count = 0;
    resampler.process(source, out.samples.data(), n, &count);
    out.count = std::clamp(count, 0, capacity);
    const double converted = sumOfSquares(out.samples.data(), out.count);
    // A silent response keeps its level rather than dividing by zero.
    out.levelCorrection = converted > 0.0 ? static_cast<float>(sumOfSquares(source, n) / converted) : 1.0f;
    return out;
}
