/*
 * Sweeps the frame's all-pass stages and a throb gain from one oscillator phase, then runs the
 * voice chain over the finished block in place. The phase is read for both before it advances, so
 * they stay locked together. Knobs act at once, without a glide.
 */
#include "ORBA2/Modulation/FxVoodooMicroVibeOrba2.h"

#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kVoodooMicroVibeOrba2Parameters[FxVoodooMicroVibeOrba2::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr float kVoodooMicroVibeOrba2DryShare = 0.5f;
} // namespace

FxVoodooMicroVibeOrba2::FxVoodooMicroVibeOrba2() : VoodooVibeFrame(kVoodooMicroVibeOrba2Parameters, Count)
{
    lastCoefficient = kCentre;
    start();
}

void FxVoodooMicroVibeOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    // Halved because the throb and the sweep both repeat twice per oscillator period: taper gains
    // of 0 to 1 are heard as 0.4 to 5 Hz from an oscillator at 0.2 to 2.5 Hz.
    case Speed: rate = static_cast<float>(4.6 * static_cast<double>(audioTaper(x)) + 0.4) * 0.5f; break;
    case Intensity:
        depth = static_cast<float>(-0.73 - 0.2 * static_cast<double>(x));
        throb = 0.2f * x;
        break;
    default: break;
    }
}

void FxVoodooMicroVibeOrba2::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float angle = sweep.phaseInOrder(rate);
        const float c = std::cos(2.0f * angle);
        // Full intensity moves the factor between 0.6 at c = 1 and 1 at c = -1, so the throb only
        // lowers the level.
        lastThrob = 1.0f - throb - c * throb;
        // The fourth root of |sin| sweeps twice per period, resting at the centre.
        const float root = std::sqrt(std::sqrt(std::fabs(std::sin(angle))));
        lastCoefficient = allPassCoefficientFrom44100(root * depth + kCentre);
        sweep.advance(rate);

        const float x = in[i];
        float u = x * 1.0f;
        for (FirstOrderAllPass<float>& stage : stages)
            u = stage.run(u, lastCoefficient);
        const float v = x * (1.0f - kVoodooMicroVibeOrba2DryShare) + u * kVoodooMicroVibeOrba2DryShare;
        out[i] = lastThrob * v * kOutputGain;
    }
    voice.process(out, n);
}
