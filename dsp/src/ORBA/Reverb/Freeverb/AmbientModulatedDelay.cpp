/*
 * Mixes each sample equally with a copy read from a delay line whose length a cosine sweeps;
 * setSampleRate() has to come before process(), since until then base and target are 0.
 */
#include "ORBA/Reverb/Freeverb/AmbientModulatedDelay.h"

#include "Core/Glide.h"

#include <algorithm>
#include <cmath>

void AmbientModulatedDelay::setSampleRate(float r)
{
    rate = r;
    reset();
    line.rewind();
    base = rate * 0.0021f;
    // At 44100 Hz the depth glides towards 26.46 samples around a base of 92.61, so the settled
    // delay runs from about 66 to 119 samples.
    target = kDepthSeconds * rate * 0.3f;
}

void AmbientModulatedDelay::reset()
{
    line.reset();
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
        line.write(y[j]);
        const float delayed = line.readHeldBehindNewest(delay);
        y[j] = 0.5f * y[j] + 0.5f * delayed;
    }
}
