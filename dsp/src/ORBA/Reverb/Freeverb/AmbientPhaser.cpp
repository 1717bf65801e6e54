/*
 * Runs each sample through three all-pass sections in series, their shared coefficient swept by a
 * sine, and feeds the result back one sample later.
 */
#include "ORBA/Reverb/Freeverb/AmbientPhaser.h"

#include <cmath>

void AmbientPhaser::resetSections()
{
    for (Section& s : sections)
        s = Section{};
}

void AmbientPhaser::process(float* y, int n)
{
    constexpr float kTwoPi = 2.0f * 3.1415927f;
    for (int j = 0; j < n; ++j)
    {
        const float lfo = 0.5f * std::sin(static_cast<float>(phase) * kTwoPi * kRateHz / rate) + 0.5f;
        phase = static_cast<float>(phase + 1) * kRateHz >= rate ? 0 : phase + 1;
        // The sections are recursive, so kBase and kDepth must keep the magnitude of this
        // coefficient below 1.
        const double a = kBase + kDepth * lfo;
        float u = y[j] + kFeedback * last;
        for (Section& s : sections)
        {
            const float out = static_cast<float>(a * u + s.previousIn - a * s.previousOut);
            s.previousIn = u;
            s.previousOut = out;
            u = out;
        }
        y[j] = u;
        last = u;
    }
}
