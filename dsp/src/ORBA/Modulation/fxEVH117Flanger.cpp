/*
 * Feeds each sample, plus a share of the last wet sample, into a swept delay line and adds the
 * result to the input. applyParameter() sets targets for rate, swing and centre, while feedback
 * changes at once. processChannel() steps the glides per sample, and lastWet carries the feedback
 * loop across calls.
 */
#include "ORBA/Modulation/fxEVH117Flanger.h"

#include "Common/Modulation/FamilyGlides.h"
#include "Common/Modulation/FlangerLaws.h"

#include <cmath>

namespace
{
constexpr ParameterRow kEVH117FlangerParameters[fxEVH117Flanger::Count] = {
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.1f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr int kEVH117FlangerOrder[fxEVH117Flanger::Count] = {fxEVH117Flanger::Delay, fxEVH117Flanger::Rate,
                                                             fxEVH117Flanger::Depth, fxEVH117Flanger::Feedback};
constexpr double kShortestCentre = 0.0041;
} // namespace

fxEVH117Flanger::fxEVH117Flanger() : FxBase(kEVH117FlangerParameters, Count)
{
    familyglides::startRate(rateGlide, familyglides::kChorusStartHz);
    depthGlide.setCoefficient(familyglides::kSwingShare);
    centreGlide.setCoefficient(familyglides::kSwingShare);
    // This is the target a Delay knob of 0 gives, so at an unchanged sample rate the default
    // setting needs no glide.
    centreGlide.jumpTo(flangerlaws::samplesOf(kShortestCentre));
    // The wet part fades in from silence.
    wetGlide.setCoefficient(familyglides::kRateShare);
    wetGlide.jumpTo(0.0f);
    wetGlide.setTarget(kWetShare);
    setApplicationOrder(kEVH117FlangerOrder);
    start();
}

void fxEVH117Flanger::prepareForRate()
{
    // The centre keeps gliding from where it is to the new rate's target.
    line.reset();
}

void fxEVH117Flanger::applyParameter(int index, float x)
{
    switch (index)
    {
    // A knob of 0.5 gives 0.002 + 0.0041 s, a centre of 6.1 ms.
    case Delay: centreGlide.setTarget(flangerlaws::samplesOf(0.004 * static_cast<double>(x) + kShortestCentre)); break;
    case Depth: depthGlide.setTarget(flangerlaws::fourMsSwing(x)); break;
    case Rate: rateGlide.setTarget(flangerlaws::linearRate(x)); break;
    case Feedback: feedback = static_cast<float>(0.9 * static_cast<double>(x)); break;
    default: break;
    }
}

void fxEVH117Flanger::processChannel(float* in, float* out, int n)
{
    // The input gain of the circuit is 1.
    for (int i = 0; i < n; ++i)
    {
        const float hz = rateGlide.step();
        const float wet = wetGlide.step();
        const float swing = depthGlide.step();
        const float centre = centreGlide.step();
        const float x = in[i];
        // The feedback is taken before the wet share is applied, so the loop runs at full strength
        // even while the wet part is still fading in.
        lastWet = line.run(x + feedback * lastWet, centre, swing, hz);
        out[i] = lastWet * wet + x;
    }
}

void fxEVH117Flanger::reset()
{
    // The line is emptied on each reset, but a finite lastWet still feeds the first sample
    // afterwards. A NaN left there would re-enter the line through the feedback term.
    line.reset();
    // A non-finite block leaves its last wet sample broken; a finite one carries on.
    if (!std::isfinite(lastWet))
        lastWet = 0.0f;
}
