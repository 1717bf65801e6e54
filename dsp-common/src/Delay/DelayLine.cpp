/*
 * Keeps past samples in a power-of-two ring and reads them back by age, interpolating between
 * neighbours. The reads return silence until reserve has made storage, and clampDelay holds their
 * ages to the longest delay it accepted.
 */
#include "Delay/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace
{
// Room beyond the largest delay for the cubic read's two older neighbours.
constexpr int kInterpolationGuard = 3;
} // namespace

void DelayLine::reserve(int requested)
{
    const int wanted = std::clamp(requested, 0, kMaxDelaySamples);
    if (wanted > maxDelaySamples)
        maxDelaySamples = wanted;
    // The mask needs a power of two: a longest delay of 1000 needs 1004 slots and gets 1024, while
    // 1021 needs 1025 and gets 2048.
    int size = 4;
    while (size < maxDelaySamples + kInterpolationGuard + 1)
        size *= 2;
    if (size <= static_cast<int>(storage.size()))
        return;
    // Keep the history: the newest sample ends at the new write index.
    std::vector<float> grown(static_cast<std::size_t>(size), 0.0f);
    const int kept = static_cast<int>(storage.size());
    for (int age = 0; age < kept; ++age)
        grown[static_cast<std::size_t>(kept - 1 - age)] = at(age);
    // The copy reads the old history through at(), so it finishes before storage, mask and index
    // change.
    storage.swap(grown);
    mask = size - 1;
    writeIndex = kept > 0 ? kept - 1 : 0;
}

void DelayLine::clear()
{
    std::fill(storage.begin(), storage.end(), 0.0f);
}

double DelayLine::clampDelay(double delaySamples) const
{
    // The negated test also turns NaN into 0.
    if (!(delaySamples > 0.0))
        return 0.0;
    const double longest = maxDelaySamples;
    return delaySamples < longest ? delaySamples : longest;
}

float DelayLine::readLinear(double delaySamples) const
{
    if (storage.empty())
        return 0.0f;
    const double d = clampDelay(delaySamples);
    const int whole = static_cast<int>(d);
    const float frac = static_cast<float>(d - whole);
    const float newer = at(whole);
    const float older = at(whole + 1);
    return newer + frac * (older - newer);
}

float DelayLine::readCubic(double delaySamples) const
{
    if (storage.empty())
        return 0.0f;
    const double d = clampDelay(delaySamples);
    const int whole = static_cast<int>(d);
    const float t = static_cast<float>(d - whole);
    const float y0 = at(whole > 0 ? whole - 1 : 0);
    const float y1 = at(whole);
    const float y2 = at(whole + 1);
    const float y3 = at(whole + 2);
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    // At t = 0 this gives y1 and at t = 1 it gives y2, so the curve passes through the stored
    // samples.
    return ((c3 * t + c2) * t + c1) * t + y1;
}

void DelayLine::processModulated(const float* in, float* out, const float* delays, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Pushing first lets a delay of 0 return the current input.
        push(in[i]);
        out[i] = readCubic(delays[i]);
    }
}
