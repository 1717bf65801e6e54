/*
 * Keeps a ring of samples in which writeIndex marks the next slot to fill, so a delay of 1 is the
 * newest sample. Until resize has run the line is empty: writes are dropped and reads return 0.
 */
#include "Common/PedalDelayLine.h"

#include "Delay/WrappedRead.h"

#include <algorithm>
#include <cmath>

void PedalDelayLine::resize(int length)
{
    // Two samples are the least that leave a valid delay, as longestDelay() is then 1.
    if (length < 2)
        length = 2;
    if (length == this->length())
        return;
    line.assign(static_cast<size_t>(length), 0.0f);
    writeIndex = 0;
}

void PedalDelayLine::clear()
{
    std::fill(line.begin(), line.end(), 0.0f);
}

float PedalDelayLine::heldDelay(float delay) const
{
    if (!(delay > 1.0f))
        return 1.0f;
    return std::min(delay, longestDelay());
}

void PedalDelayLine::write(float x)
{
    if (line.empty())
        return;
    // NaN is caught by the framework's block check; the clamp keeps it as it is.
    line[static_cast<size_t>(writeIndex)] = std::clamp(x, -kLargestSample, kLargestSample);
    if (++writeIndex >= length())
        writeIndex = 0;
}

float PedalDelayLine::read(float delay) const
{
    if (line.empty())
        return 0.0f;
    const int n = length();
    float p = static_cast<float>(writeIndex) - heldDelay(delay);
    // One wrap is enough because the held delay is below n: with n = 4, writeIndex 1 and delay 3,
    // p goes from -2 to 2.
    if (p < 0.0f)
        p += static_cast<float>(n);
    return readWrappedLinear(line.data(), n, p);
}

void PedalDelayLine::addBehind(float delay, float x)
{
    if (line.empty())
        return;
    const int n = length();
    int at = writeIndex - static_cast<int>(heldDelay(delay));
    if (at < 0)
        at += n;
    float& sample = line[static_cast<size_t>(at)];
    sample = std::clamp(sample + x, -kLargestSample, kLargestSample);
}
