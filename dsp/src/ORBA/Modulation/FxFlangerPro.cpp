#include "ORBA/Modulation/FxFlangerPro.h"

#include "Common/FeedbackSoftClip.h"
#include "Fx/Modulation/FamilyGlides.h"
#include "ORBA/Modulation/FlangerLaws.h"
#include "ORBA/Modulation/FlangerPolarity.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxFlangerPro::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, flangerpolarity::kLaw},
};
constexpr int kOrder[FxFlangerPro::Count] = {FxFlangerPro::Rate, FxFlangerPro::Depth, FxFlangerPro::Feedback,
                                             FxFlangerPro::Polarity, FxFlangerPro::Delay};
// The swing never passes the centre nor this.
constexpr float kLongestSwingSeconds = 0.004f;
} // namespace

FxFlangerPro::FxFlangerPro() : FirstGenModulationFrame(kParameters, Count, Channels::Pair)
{
    familyglides::startRate(rateGlide, familyglides::kChorusStartHz);
    depthGlide.setCoefficient(familyglides::kSwingShare);
    // The wet part fades in from silence.
    wetGlide.setCoefficient(familyglides::kRateShare);
    wetGlide.jumpTo(0.0f);
    wetGlide.setTarget(flangerpolarity::kWetShare);
    valueTextFollowsRows = true;
    setApplicationOrder(kOrder);
    start();
}

void FxFlangerPro::prepareForRate()
{
    for (SweptDelay& line : lines)
        line.clear();
}

void FxFlangerPro::applyDepth(float x)
{
    const float longest = kLongestSwingSeconds * sampleRate;
    if (centreSamples <= longest)
        depthGlide.setTarget(x * centreSamples);
    else
        depthGlide.setTarget(flangerlaws::fourMsSwing(x));
}

void FxFlangerPro::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: rateGlide.setTarget(static_cast<float>(static_cast<double>(audioTaper(x)) * 9.0 + 1.0)); break;
    case Depth: applyDepth(x); break;
    case Delay:
        centreSamples = flangerlaws::samplesOf(0.004 * static_cast<double>(x) + 0.0001);
        applyDepth(value(Depth));
        break;
    case Feedback: feedback = x; break;
    case Polarity: odd = row(Polarity).law.isOn(x); break;
    default: break;
    }
}

IFxCommon::TypeAndValueList FxFlangerPro::getParameterTypeAndValueList(int index)
{
    if (index == Polarity)
        return {1, {0.0f, 1.0f}};
    return FirstGenModulationFrame::getParameterTypeAndValueList(index);
}

void FxFlangerPro::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    // The input gain of the circuit is 1. Feedback reaches 1, so the fed-back
    // sample passes the loop's soft bound.
    for (int i = 0; i < n; ++i)
    {
        const float hz = rateGlide.step();
        const float wet = wetGlide.step();
        const float swing = depthGlide.step();
        const float x = in[0][i];
        lastWet[0] = lines[0].run(x + feedback * feedbackSoftClip(lastWet[0]), centreSamples, swing, hz);
        out[0][i] = flangerpolarity::mixed(x, lastWet[0] * wet, odd);
    }
    if (!stereo)
        return;
    const float hz = rateGlide.value();
    const float wet = wetGlide.value();
    const float swing = depthGlide.value();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[1][i];
        lastWet[1] = lines[1].run(x + feedback * feedbackSoftClip(lastWet[1]), centreSamples, swing, hz);
        out[1][i] = flangerpolarity::mixed(x, lastWet[1] * wet, odd);
    }
}

void FxFlangerPro::reset()
{
    for (SweptDelay& line : lines)
        line.clear();
    // A non-finite block leaves its last wet sample broken; a finite one carries on.
    for (float& w : lastWet)
        if (!std::isfinite(w))
            w = 0.0f;
}
