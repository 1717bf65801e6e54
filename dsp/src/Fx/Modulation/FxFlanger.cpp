#include "Fx/Modulation/FxFlanger.h"

#include "Fx/Modulation/FamilyGlides.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxFlanger::Count] = {
    {nullptr, 0.1f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr int kOrder[FxFlanger::Count] = {FxFlanger::Rate, FxFlanger::Depth, FxFlanger::Mix};
constexpr float kStartMix = 0.5f;
} // namespace

FxFlanger::FxFlanger() : FirstGenModulationFrame(kParameters, Count, Channels::Pair)
{
    familyglides::startRate(rateGlide, familyglides::kChorusStartHz);
    depthGlide.setCoefficient(familyglides::kSwingShare);
    mixGlide.setCoefficient(familyglides::kRateShare);
    mixGlide.jumpTo(kStartMix);
    setApplicationOrder(kOrder);
    start();
}

void FxFlanger::prepareForRate()
{
    left.clear();
    right.clear();
    centreSamples = centreDelay();
}

void FxFlanger::applyParameter(int index, float x)
{
    const auto knob = static_cast<double>(x);
    switch (index)
    {
    case Rate: rateGlide.setTarget(static_cast<float>(9.92 * knob + 0.08)); break;
    case Mix: mixGlide.setTarget(x); break;
    case Depth: depthGlide.setTarget(static_cast<float>(static_cast<double>(sampleRate) * 0.002 * knob)); break;
    default: break;
    }
}

void FxFlanger::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    // The input gain of the circuit is 1.
    const float* x = in[0];
    float* y = out[0];
    for (int i = 0; i < n; ++i)
    {
        const float xi = x[i];
        const float hz = rateGlide.step();
        const float mix = mixGlide.step();
        const float swing = depthGlide.step();
        lastWet[0] = left.run(xi + kFeedback * lastWet[0], centreSamples, swing, hz);
        y[i] = lastWet[0] * mix + xi;
    }
    if (!stereo)
        return;
    const float hz = rateGlide.value();
    const float mix = mixGlide.value();
    const float swing = depthGlide.value();
    x = in[1];
    y = out[1];
    for (int i = 0; i < n; ++i)
    {
        const float xi = x[i];
        lastWet[1] = right.run(xi + kFeedback * lastWet[1], centreSamples, -swing, hz);
        y[i] = lastWet[1] * mix + xi;
    }
}

void FxFlanger::reset()
{
    left.clear();
    right.clear();
    // A non-finite block leaves its last wet sample broken; a finite one carries on.
    for (float& w : lastWet)
        if (!std::isfinite(w))
            w = 0.0f;
}
