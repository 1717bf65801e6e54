#pragma once

#include "Delay/DelayLine.h"

// A source turning on a 0.18 m radius heard through two delay taps: each
// tap's delay integrates the source's radial speed along one axis (cos and
// sin of the rotor angle), so it swings by about 0.36 m of sound travel
// around its start of 2000 samples, once per revolution.
class RotorModel
{
public:
    // Lines of 0.1 s at the running rate; allocates only when that grows
    // (call on a rate change). Reads stay inside the line at any rate.
    void prepareForRate();
    // Writes x to both lines and returns the sum of the two taps, the rotor
    // turning at `hz` revolutions per second.
    float taps(float x, float hz);
    // (1 - mix) x + mix x the mean of the taps.
    float mixed(float x, float hz, float mix)
    {
        const float sum = taps(x, hz);
        return static_cast<float>(static_cast<double>((1.0f - mix) * x) + 0.5 * static_cast<double>(mix * sum));
    }

    // The line contents back to silence; angle and tap delays carry on.
    void reset();

    float angle() const { return theta; }
    float tapDelay(int tap) const { return tap == 0 ? delay[0] : delay[1]; }

    static constexpr float kStartDelay = 2000.0f;

private:
    DelayLine lines[2];
    float theta = 0.0f;
    float delay[2] = {kStartDelay, kStartDelay};
};
