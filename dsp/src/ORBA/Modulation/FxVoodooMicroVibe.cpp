/*
 * Runs one channel through swept all-pass stages with feedback, its input throbbing with the same
 * oscillator, then through the voice chain in place. applyParameter sets the rate, feedback, throb
 * and sweep depth that processChannel reads; the stages and lastOut carry the signal from block to
 * block until resetStages clears them.
 */
#include "ORBA/Modulation/FxVoodooMicroVibe.h"

#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kVoodooMicroVibeParameters[FxVoodooMicroVibe::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr int kVoodooMicroVibeOrder[FxVoodooMicroVibe::Count] = {
    FxVoodooMicroVibe::Speed, FxVoodooMicroVibe::Depth, FxVoodooMicroVibe::Intensity, FxVoodooMicroVibe::Fourth};
} // namespace

FxVoodooMicroVibe::FxVoodooMicroVibe() : VoodooVibeFrame(kVoodooMicroVibeParameters, Count)
{
    lastCoefficient = kCentre;
    setApplicationOrder(kVoodooMicroVibeOrder);
    start();
}

void FxVoodooMicroVibe::applyParameter(int index, float x)
{
    switch (index)
    {
    case Speed: rate = static_cast<float>(3.9 * static_cast<double>(audioTaper(x)) + 0.1); break;
    case Intensity:
        feedback = static_cast<float>(0.35 * static_cast<double>(x) + 0.25);
        throb = x;
        break;
    // Negative, from -0.1 to -0.35, so the sweep goes down from kCentre: knob 0.6 gives -0.25 and
    // a coefficient between -0.4 and -0.65 before it is carried over to the running rate.
    case Depth: depth = static_cast<float>(-0.25 * static_cast<double>(x) - 0.1); break;
    default: break;
    }
}

void FxVoodooMicroVibe::processChannel(float* in, float* out, int n)
{
    const double k = throb;
    for (int i = 0; i < n; ++i)
    {
        const float angle = sweep.phaseInOrder(rate);
        const float c = std::cos(angle);
        // The input swings between 1.6 - K and 1.6 of its level.
        const double m = static_cast<double>(in[i]) * ((static_cast<double>(c) + 1.0) * 0.5 * k + (1.0 - k) + 0.6);
        const auto w = static_cast<float>(static_cast<double>(feedback) * lastOut + m);
        const double s = std::sin(static_cast<double>(angle));
        const auto p = static_cast<float>((0.5 * s + 0.5) * static_cast<double>(depth) + static_cast<double>(kCentre));
        lastCoefficient = allPassCoefficientFrom44100(p);
        sweep.advance(rate);

        float u = w;
        for (FirstOrderAllPass<double>& stage : stages)
            u = stage.run(u, lastCoefficient);
        lastOut = u;
        out[i] = u;
    }
    voice.process(out, n);
}

void FxVoodooMicroVibe::resetStages()
{
    VoodooVibeFrame::resetStages();
    // The frame cannot reach this feedback sample; left alone, it would send old sound into the
    // cleared stages.
    lastOut = 0.0;
}
