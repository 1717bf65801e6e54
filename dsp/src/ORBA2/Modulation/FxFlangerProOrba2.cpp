/*
 * Flanges a channel sample by sample: the smoothed LFO sweep times a gliding swing, plus a gliding
 * centre, gives the delay at which one line is read. The line is fed the input plus a share of the
 * previous wet sample. Applying a knob sets only targets or plain factors, and processChannel does
 * the moving. The swing target is worked out from the delay, so applying Delay also applies Depth.
 */
#include "ORBA2/Modulation/FxFlangerProOrba2.h"
#include "Core/Glide.h"

#include "Common/Modulation/FlangerLaws.h"
#include "Common/Modulation/FlangerPolarity.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kFlangerProOrba2Parameters[FxFlangerProOrba2::Count] = {
    {nullptr, 0.4f, law::tenths()}, {nullptr, 0.6f, law::tenths()},         {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.0f, flangerpolarity::kLaw},
};
constexpr int kFlangerProOrba2Order[FxFlangerProOrba2::Count] = {FxFlangerProOrba2::Rate, FxFlangerProOrba2::Depth,
                                                                 FxFlangerProOrba2::Feedback,
                                                                 FxFlangerProOrba2::Polarity, FxFlangerProOrba2::Delay};
constexpr int kTriangle = 0;
constexpr int kDepthTaper = 5;
constexpr float kSweepShare = 0.01f;
constexpr float kCentreShare = 0.00025f;
constexpr float kFlangerProOrba2DepthShare = 0.0005f;
constexpr float kFlangerProOrba2WetShare = 0.01f;
// The line of the classic rates; above 48 kHz the longest delay plus depth
// (6.1 ms and as much again) needs twice that.
constexpr int kFlangerProOrba2LineSamples = 1024;
constexpr float kLongLineAbove = 48000.0f;
} // namespace

FxFlangerProOrba2::FxFlangerProOrba2() : FxBase(kFlangerProOrba2Parameters, Count)
{
    wetGlide.setCoefficient(kFlangerProOrba2WetShare);
    wetGlide.jumpTo(0.0f);
    // The wet share climbs from 0 inside processChannel and nothing else here touches its glide,
    // so the effect fades in once per instance.
    wetGlide.setTarget(flangerpolarity::kWetShare);
    centre.setCoefficient(kCentreShare);
    centre.jumpTo(flangerlaws::samplesOf(0.004));
    depthGlide.setCoefficient(kFlangerProOrba2DepthShare);
    valueTextFollowsRows = true;
    setApplicationOrder(kFlangerProOrba2Order);
    start();
}

void FxFlangerProOrba2::startSweep()
{
    sweep.reset();
    sweep.setSampleRate(sampleRate);
    sweep.setType(kTriangle);
    sweep.setDepth(1.0f);
}

void FxFlangerProOrba2::prepareForRate()
{
    // At 48 kHz the longest delay of 6.1 ms plus 99 % of it as swing is about 12.1 ms or 583
    // samples, well within 1023.
    line.reserve((sampleRate > kLongLineAbove ? 2 * kFlangerProOrba2LineSamples : kFlangerProOrba2LineSamples) - 1);
    line.reset();
    startSweep();
    // The delay glides on from where it is to the new rate's target.
}

void FxFlangerProOrba2::applyParameter(int index, float x)
{
    const auto knob = static_cast<double>(x);
    switch (index)
    {
    case Rate:
    {
        // Three straight pieces that meet at their ends: 0.04 to 0.32 Hz up to half travel, then
        // to 1.15 Hz at three quarters, then to 8 Hz. A knob of 0.4 gives 0.8 * 0.28 + 0.04 =
        // 0.264 Hz.
        double hz = 0.0;
        if (x < 0.5f)
            hz = static_cast<double>(2.0f * x) * 0.28 + 0.04;
        else if (x < 0.75f)
            hz = static_cast<double>(4.0f * (x - 0.5f)) * 0.83 + 0.32;
        else
            hz = static_cast<double>(4.0f * (x - 0.75f)) * 6.85 + 1.15;
        sweep.setRate(static_cast<float>(hz));
        break;
    }
    // With a settled centre and a taper gain of 1, the factor 0.99 keeps the swing just short of
    // the delay, so the low end of the sweep stays above zero.
    case Depth:
        // Scaled to the delay as it is now, not to where it is going.
        depthGlide.setTarget(static_cast<float>(static_cast<double>(taperGain(kDepthTaper, x)) *
                                                static_cast<double>(centre.value()) * 0.99));
        break;
    case Delay:
        centre.setTarget(flangerlaws::samplesOf(0.006 * knob + 0.0001));
        applyParameter(Depth, value(Depth));
        break;
    case Feedback: feedback = static_cast<float>(0.9 * knob); break;
    case Polarity: odd = row(Polarity).law.isOn(x); break;
    default: break;
    }
}

IFxCommon::TypeAndValueList FxFlangerProOrba2::getParameterTypeAndValueList(int index)
{
    if (index == Polarity)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void FxFlangerProOrba2::processChannel(float* in, float* out, int n)
{
    // sweepValues has a fixed size, so n must not exceed kMaxChunkSamples.
    sweep.getVector(sweepValues, n);
    for (int i = 0; i < n; ++i)
    {
        const float wet = wetGlide.step();
        const float delay = centre.step();
        const float swing = depthGlide.step();
        smoothedSweep = gliderule::InFloat::next(smoothedSweep, sweepValues[i], kSweepShare);
        // Never less than one sample behind the newest.
        lastDelaySamples = std::max(1.0f, smoothedSweep * swing + delay);
        const float x = in[i];
        // The input gain of the circuit is 1.
        line.push(feedback * lastWet + x);
        // The fed-back sample is taken before the wet share and polarity, so neither alters the
        // loop.
        lastWet = line.readLinear(static_cast<double>(lastDelaySamples));
        out[i] = flangerpolarity::mixed(x, lastWet * wet, odd);
    }
}

void FxFlangerProOrba2::reset()
{
    line.reset();
    // A non-finite block leaves its last wet sample broken; a finite one carries on.
    if (!std::isfinite(lastWet))
        lastWet = 0.0f;
}
