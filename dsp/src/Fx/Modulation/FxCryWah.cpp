/*
 * Turns one pedal value into a target centre and resonance, then glides both and rebuilds a
 * peaking filter for each sample. The glide values and filter state are kept in members between
 * blocks, so a block resumes where the last one stopped.
 */
#include "Fx/Modulation/FxCryWah.h"

#include "Core/ClearStates.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxCryWah::Count] = {
    {nullptr, 0.3f, law::tenths()},
};
// 10^(26 / 40): the peak's amplitude at +26 dB.
constexpr float kPeakAmplitude = 4.4668360f;
// Each sample covers 1 % of the remaining distance, so about 37 % is left after 100 samples. The
// share is per sample: a higher sample rate makes the glide faster in time.
constexpr double kGlideShare = 0.01;
// Above this pedal position half of the output is dry.
constexpr double kDryBlendFrom = 0.65;
} // namespace

FxCryWah::FxCryWah() : FxBase(kParameters, Count)
{
    start();
}

void FxCryWah::prepareForRate()
{
    section.clearState();
}

void FxCryWah::applyParameter(int, float x)
{
    pedal = x;
    centreTarget = 1600.0f * x + 400.0f;
    // Resonance falls as the centre rises: pedal 0.3 gives 880 Hz and 1.912, pedal 1 gives 2000 Hz
    // and 1.24.
    qTarget = static_cast<float>(2.2 - 0.96 * static_cast<double>(x));
}

void FxCryWah::processChannel(float* in, float* out, int n)
{
    const float rate = LibCommon::sampleRate;
    const float highest = wahsection::highestCentre(rate);
    const bool blendDry = static_cast<double>(pedal) > kDryBlendFrom;
    const double fTarget = centreTarget, qAim = qTarget;
    float f = centre, res = q;
    wahsection::FloatSection filter = section; // a local copy stays in registers
    for (int i = 0; i < n; ++i)
    {
        f = static_cast<float>(f + (fTarget - f) * kGlideShare);
        res = static_cast<float>(res + (qAim - res) * kGlideShare);
        // Only the angle is limited to the highest centre; f itself keeps gliding to its unlimited
        // target.
        const wahsection::Angle w = wahsection::angle(f < highest ? f : highest, rate);
        const double alpha = static_cast<float>(w.sin / (2.0 * static_cast<double>(res)));
        const double a0 = 1.0 + alpha / kPeakAmplitude;
        const float b0 = static_cast<float>((1.0 + alpha * kPeakAmplitude) / a0);
        const float a1 = static_cast<float>(-2.0 * w.cos / a0);
        const float b2 = static_cast<float>((1.0 - alpha * kPeakAmplitude) / a0);
        const float a2 = static_cast<float>((1.0 - alpha / kPeakAmplitude) / a0);
        const float x = in[i];
        // a1 is passed twice because a peaking section has the same middle coefficient in
        // numerator and denominator.
        const float v = filter.tick(b0, a1, b2, a1, a2, x);
        out[i] = blendDry ? 0.5f * v + 0.5f * x : v;
    }
    centre = f;
    // Without this write-back the next block would restart from old filter states.
    section = filter;
    q = res;
}

void FxCryWah::reset()
{
    clearBrokenStates(section);
}
