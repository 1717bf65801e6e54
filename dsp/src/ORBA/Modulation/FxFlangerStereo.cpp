#include "ORBA/Modulation/FxFlangerStereo.h"

#include "Fx/Modulation/FamilyGlides.h"
#include "ORBA/Modulation/FlangerLaws.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxFlangerStereo::Count] = {
    {nullptr, 0.1f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr int kOrder[FxFlangerStereo::Count] = {FxFlangerStereo::Rate, FxFlangerStereo::Depth, FxFlangerStereo::Mix};
} // namespace

FxFlangerStereo::FxFlangerStereo() : FirstGenModulationFrame(kParameters, Count, Channels::Pair)
{
    familyglides::startRate(rateGlide, familyglides::kChorusStartHz);
    depthGlide.setCoefficient(familyglides::kSwingShare);
    // The wet part fades in from silence.
    mixGlide.setCoefficient(familyglides::kRateShare);
    mixGlide.jumpTo(0.0f);
    setApplicationOrder(kOrder);
    start();
}

void FxFlangerStereo::prepareForRate()
{
    for (SweptDelay& line : lines)
        line.clear();
    centreSamples = flangerlaws::samplesOf(0.0041);
}

void FxFlangerStereo::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: rateGlide.setTarget(flangerlaws::linearRate(x)); break;
    case Mix: mixGlide.setTarget(x); break;
    case Depth: depthGlide.setTarget(flangerlaws::fourMsSwing(x)); break;
    default: break;
    }
}

void FxFlangerStereo::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    // The input gain of the circuit is 1.
    for (int i = 0; i < n; ++i)
    {
        const float hz = rateGlide.step();
        const float mix = mixGlide.step();
        const float swing = depthGlide.step();
        const float x = in[0][i];
        lastWet[0] = lines[0].run(x + kFeedback * lastWet[0], centreSamples, swing, hz);
        out[0][i] = lastWet[0] * mix + x;
    }
    if (!stereo)
        return;
    const float hz = rateGlide.value();
    const float mix = mixGlide.value();
    const float swing = depthGlide.value();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[1][i];
        lastWet[1] = lines[1].run(x + kFeedback * lastWet[1], centreSamples, swing, hz);
        out[1][i] = lastWet[1] * mix + x;
    }
}

void FxFlangerStereo::reset()
{
    for (SweptDelay& line : lines)
        line.clear();
    // A non-finite block leaves its last wet sample broken; a finite one carries on.
    for (float& w : lastWet)
        if (!std::isfinite(w))
            w = 0.0f;
}
