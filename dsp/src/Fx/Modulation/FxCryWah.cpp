#include "Fx/Modulation/FxCryWah.h"

#include "Core/LibCommon.h"
#include "Fx/Modulation/WahSection.h"

#include <cmath>

namespace
{
constexpr ParameterRow kParameters[FxCryWah::Count] = {
    {nullptr, 0.3f, law::tenths()},
};
// 10^(26 / 40): the peak's amplitude at +26 dB.
constexpr float kPeakAmplitude = 4.4668360f;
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
    s1 = s2 = 0.0f;
}

void FxCryWah::applyParameter(int, float x)
{
    pedal = x;
    centreTarget = 1600.0f * x + 400.0f;
    qTarget = static_cast<float>(2.2 - 0.96 * static_cast<double>(x));
}

void FxCryWah::processChannel(float* in, float* out, int n)
{
    const float rate = LibCommon::sampleRate;
    const float highest = wahsection::highestCentre(rate);
    const bool blendDry = static_cast<double>(pedal) > kDryBlendFrom;
    const double fTarget = centreTarget, qAim = qTarget;
    float f = centre, res = q, z1 = s1, z2 = s2;
    for (int i = 0; i < n; ++i)
    {
        f = static_cast<float>(f + (fTarget - f) * kGlideShare);
        res = static_cast<float>(res + (qAim - res) * kGlideShare);
        const wahsection::Angle w = wahsection::angle(f < highest ? f : highest, rate);
        const double alpha = static_cast<float>(w.sin / (2.0 * static_cast<double>(res)));
        const double a0 = 1.0 + alpha / kPeakAmplitude;
        const float b0 = static_cast<float>((1.0 + alpha * kPeakAmplitude) / a0);
        const float a1 = static_cast<float>(-2.0 * w.cos / a0);
        const float b2 = static_cast<float>((1.0 - alpha * kPeakAmplitude) / a0);
        const float a2 = static_cast<float>((1.0 - alpha / kPeakAmplitude) / a0);
        const float x = in[i];
        const float v = b0 * x + z1;
        z1 = a1 * x + z2 - a1 * v;
        z2 = b2 * x - a2 * v;
        out[i] = blendDry ? 0.5f * v + 0.5f * x : v;
    }
    centre = f;
    q = res;
    s1 = z1;
    s2 = z2;
}

void FxCryWah::reset()
{
    if (!std::isfinite(s1) || !std::isfinite(s2))
        s1 = s2 = 0.0f;
}
