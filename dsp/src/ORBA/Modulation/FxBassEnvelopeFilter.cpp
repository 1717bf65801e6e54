/*
 * Follows the input level with an envelope and lets it move the centre of a resonant filter,
 * redesigned for each sample, whose output is blended with the dry signal. Knobs become targets,
 * switch codes and a Q; processChannel copies these into locals, runs the block and stores the
 * moving state back. That state (level, sensitivity, envelope and filter section) is what makes
 * consecutive blocks join without a jump. The same centre formula serves the audio loop and
 * centreHz().
 */
#include "ORBA/Modulation/FxBassEnvelopeFilter.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Filters/BiquadDesign.h"

#include <cmath>

namespace
{
constexpr ParameterRow kBassEnvelopeFilterParameters[FxBassEnvelopeFilter::Count] = {
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.3f, law::custom()}, {nullptr, 0.4f, law::custom()},
    {nullptr, 0.4f, law::custom()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.4f, law::custom()},
};

constexpr float kBassEnvelopeFilterAttackSeconds = 0.01f;
constexpr float kBassEnvelopeFilterReleaseSeconds = 0.08f;
constexpr double kBassEnvelopeFilterGlideShare = 0.01;
constexpr float kBassEnvelopeFilterLowHz = 200.0f;
constexpr float kHighestCentreHz = 3200.0f;
// The codes of the direction, range and sensitivity switches.
constexpr int kFallingCode = 4;
constexpr int kWideRangeCode = 4;
constexpr int kSensitivityOnCode = 6;

// A switch's code: trunc(10 x), in float (0.7 gives 7). x arrives held to 0..1.
int codeOf(float x)
{
    // Each code covers a span of the knob: 0.4 up to just below 0.5 all give 4.
    return static_cast<int>(10.0f * x);
}

// The section of the mode code: the cookbook forms, the band-pass with a 0 dB peak.
BiquadCoeffs bassEnvelopeFilterDesign(int mode, float hz, float q, float rate)
{
    switch (mode)
    {
    case FxBassEnvelopeFilter::kLowPassCode: return biquad::lowPass(0.0f, hz, q, rate);
    case FxBassEnvelopeFilter::kBandPassCode:
    case FxBassEnvelopeFilter::kBandPassOverDryCode: return biquad::bandPass(0.0f, hz, q, rate);
    default: return biquad::highPass(0.0f, hz, q, rate);
    }
}

// The centre for sweep position e (envelope or its complement) and depth s.
float centreFor(float e, float s, float highHz)
{
    // With highHz = 2000, e = 0.5 and s = 1 the centre is 1100 Hz; with e = 1 and s = 2 the
    // formula gives 3800 Hz, which is held to 3200.
    const float f = kBassEnvelopeFilterLowHz + (highHz - kBassEnvelopeFilterLowHz) * e * s;
    // The negated comparison also sends NaN to the low end, so the filter design gets a usable
    // frequency.
    return !(f > kBassEnvelopeFilterLowHz) ? kBassEnvelopeFilterLowHz : (f < kHighestCentreHz ? f : kHighestCentreHz);
}
} // namespace

FxBassEnvelopeFilter::FxBassEnvelopeFilter() : FxBase(kBassEnvelopeFilterParameters, Count)
{
    valueTextFollowsRows = true;
    start();
}

void FxBassEnvelopeFilter::prepareForRate()
{
    // The time and rate multiply in float, the rest runs in double.
    const float rate = LibCommon::sampleRate;
    // At 48000 Hz the attack spans 480 samples and the release 3840.
    attack = envelopeCoefficient(static_cast<double>(kBassEnvelopeFilterAttackSeconds * rate), 1.0);
    release = envelopeCoefficient(static_cast<double>(kBassEnvelopeFilterReleaseSeconds * rate), 1.0);
}

void FxBassEnvelopeFilter::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: levelTarget = x; break;
    case Mode: mode = codeOf(x); break;
    case Direction: falling = codeOf(x) == kFallingCode; break;
    case Range: highHz = codeOf(x) == kWideRangeCode ? 2000.0f : 1600.0f; break;
    // The 0.001 offset keeps Q above zero at knob 0, since the filter forms divide by it; knob 0.5
    // gives 2.0005.
    case Resonance: q = static_cast<float>(3.999 * static_cast<double>(x) + 0.001); break;
    case Sensitivity: sensitivityTarget = 2.0f * x; break;
    default: sensitivityOn = codeOf(x) == kSensitivityOnCode; break;
    }
}

std::wstring FxBassEnvelopeFilter::customText(int index, float x)
{
    // The value is held first because codeOf expects 0..1.
    const int code = codeOf(row(index).law.held(x));
    switch (index)
    {
    case Mode:
        if (code == kLowPassCode)
            return L"LP";
        if (code == kBandPassCode)
            return L"BP";
        return code == kHighPassCode ? L"HP" : L"MIX";
    // The word names the switch position; code 4 is the falling sweep.
    case Direction: return code == kFallingCode ? L"UP" : L"DOWN";
    case Range: return code == kWideRangeCode ? L"HI" : L"LO";
    default: return code == kSensitivityOnCode ? L"ON" : L"OFF";
    }
}

IFxCommon::TypeAndValueList FxBassEnvelopeFilter::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    // These values land on the codes 3, 4, 6 and 7 that codeOf derives from them.
    case Mode: return {1, {0.3f, 0.4f, 0.6f, 0.7f}};
    case Direction:
    case Range:
    // The two positions give codes 4 and 6. Code 4 selects the falling direction and the wide
    // range, while the sensitivity switch is on at 6.
    case SensitivitySwitch: return {1, {0.4f, 0.6f}};
    default: return {0, {0.0f, 1.0f}};
    }
}

float FxBassEnvelopeFilter::centreHz() const
{
    return centreFor(falling ? 1.0f - env : env, sensitivity, highHz);
}

void FxBassEnvelopeFilter::processChannel(float* in, float* out, int n)
{
    const float rate = LibCommon::sampleRate;
    // Settings are read once per block, so a knob change takes effect from the next block.
    const float att = attack, rel = release, res = q, top = highHz;
    const double levelAim = levelTarget, sensitivityAim = sensitivityTarget;
    const int m = mode;
    const bool overDry = m == kBandPassOverDryCode, fall = falling, scaled = sensitivityOn;
    float L = level, S = sensitivity, e = env;
    wahsection::FloatSection filter = section; // a local copy stays in registers
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        L = static_cast<float>(L + (levelAim - L) * kBassEnvelopeFilterGlideShare);
        float d = std::fabs(x);
        if (scaled)
        {
            S = static_cast<float>(S + (sensitivityAim - S) * kBassEnvelopeFilterGlideShare);
            d = d * S;
        }
        // Release runs on every sample, even while the level rises; attack then pulls the decayed
        // envelope toward a louder input.
        e = e - rel * e;
        if (d > e)
            e = gliderule::InFloat::next(e, d, att);
        // An envelope above 1 makes the complement negative, and centreFor then holds the centre
        // at 200 Hz.
        const BiquadCoeffs c = bassEnvelopeFilterDesign(m, centreFor(fall ? 1.0f - e : e, S, top), res, rate);
        const float y = filter.tick(c.b0, c.b1, c.b2, c.a1, c.a2, x);
        // At L = 0.25 the blend is a quarter filtered and three quarters dry; the over-dry mode
        // keeps x at full gain whatever L is.
        out[i] = overDry ? L * y + x : L * y + (1.0f - L) * x;
    }
    level = L;
    sensitivity = S;
    env = e;
    section = filter;
}

void FxBassEnvelopeFilter::reset()
{
    // A NaN envelope would never recover by itself: the decay keeps it NaN and the comparison with
    // the input level stays false.
    if (!std::isfinite(env))
        env = 0.0f;
    clearBrokenStates(section);
}
