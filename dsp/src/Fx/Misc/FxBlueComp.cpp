#include "Fx/Misc/FxBlueComp.h"

#include "Core/Decibels.h"

#include <cmath>

namespace
{
constexpr float kBlueCompRatio = 5.0f;
constexpr float kBlueCompSmoothingShare = 0.01f;
constexpr int kBlueCompAudioTaper = 3;
// Above the threshold the level leaves as 0.8 T + 0.2 envelope.
constexpr float kLawOffset = 0.25f;
constexpr float kLawScale = 0.8f;
constexpr double kOutputScale = 1.41;
} // namespace

FxBlueComp::FxBlueComp()
{
    smoothedThreshold.setCoefficient(kBlueCompSmoothingShare);
    taper.setType(kBlueCompAudioTaper);
    start();
}

void FxBlueComp::applyLevel(float knob)
{
    taper.setKnob(knob);
}

void FxBlueComp::applyThreshold(float knob)
{
    // -10 dB at 0, -30 dB at 1.
    const float t = dbToGain((1.0f - knob) * 20.0f - 30.0f);
    smoothedThreshold.setTarget(t);
    // The gain that lifts the compressed level back up, in float as tuned.
    makeUp = (t * t - 2.0f * t - kBlueCompRatio + 1.0f) / (kBlueCompRatio * t * t - 2.0f * kBlueCompRatio * t);
}

void FxBlueComp::processChannel(float* in, float* out, int n)
{
    const float m = makeUp;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float t = smoothedThreshold.step();
        const float env = envelope.track(std::fabs(x));
        // g = 1 at the threshold and below (and for an envelope of 0).
        const float g = (t > env || !(env > 0.0f)) ? 1.0f : (t / env + kLawOffset) * kLawScale;
        out[i] = static_cast<float>(static_cast<double>(g * x * m) * kOutputScale);
    }
    tone.process(out, out, n);
    taper.process(out, out, n);
}
