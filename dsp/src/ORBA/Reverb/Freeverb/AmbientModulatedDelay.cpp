#include "ORBA/Reverb/Freeverb/AmbientModulatedDelay.h"

#include "Core/Glide.h"
#include "Delay/WrappedRead.h"

#include <algorithm>
#include <iterator>
#include <cmath>

void AmbientModulatedDelay::setSampleRate(float r)
{
    rate = r;
    reset();
    write = 0;
    base = rate * 0.0021f;
    target = kDepthSeconds * rate * 0.3f;
}

void AmbientModulatedDelay::reset()
{
    std::fill(std::begin(line), std::end(line), 0.0f);
    if (!std::isfinite(depth))
        depth = 0.0f;
}

void AmbientModulatedDelay::process(float* y, int n)
{
    constexpr float kTwoPi = 2.0f * 3.1415927f;
    // The longest delay the line can give; only reached at rates far above any device's.
    constexpr float kLongest = static_cast<float>(kLineLength - 2);
    for (int j = 0; j < n; ++j)
    {
        depth = gliderule::InFloat::next(depth, target, kDepthGlide);
        delay = std::min(std::cos(static_cast<float>(phase) * kTwoPi * kRateHz / rate) * depth + base, kLongest);
        phase = static_cast<float>(phase + 1) * kRateHz >= rate ? 0 : phase + 1;
        float position = static_cast<float>(write) - delay;
        if (position < 0.0f)
            position += static_cast<float>(kLineLength);
        line[write] = y[j];
        if (++write >= kLineLength)
            write = 0;
        const float delayed = readWrappedLinear(line, kLineLength, position);
        y[j] = 0.5f * y[j] + 0.5f * delayed;
    }
}
