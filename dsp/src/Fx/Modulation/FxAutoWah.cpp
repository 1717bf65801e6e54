/*
 * Sweeps a band-pass filter between a bottom and a top frequency with a cosine and mixes it with
 * the dry input. Knob changes set targets for the rate and top, which glide per sample in
 * processChannel(); bottom and mix apply directly from the next call.
 */
#include "Fx/Modulation/FxAutoWah.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kAutoWahParameters[FxAutoWah::Count] = {
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
};
// Per sample, so the rate settles with a time constant of about 100 samples and the top with about
// 2000.
constexpr double kRateGlideShare = 0.01;
constexpr double kTopGlideShare = 0.0005;
// The sweep's top can reach this whatever the bottom.
constexpr float kHighestTopHz = 1600.0f;
} // namespace

FxAutoWah::FxAutoWah() : FxBase(kAutoWahParameters, Count)
{
    start();
}

void FxAutoWah::aimTop()
{
    // The knob places the top between the bottom and 1600 Hz: a bottom of 320 and a knob of 0.6
    // give 1280 * 0.6 + 320 = 1088 Hz. The knob is read through value(), so FxBase must already
    // hold its new setting.
    topTarget = (kHighestTopHz - bottom) * value(Top) + bottom;
}

void FxAutoWah::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate: rateTarget = static_cast<float>(9.92 * static_cast<double>(audioTaper(x)) + 0.08); break;
    case Top: aimTop(); break;
    case Bottom:
        bottom = 300.0f * x + 200.0f;
        // The top's target is measured from the bottom, so it has to be worked out again.
        aimTop();
        break;
    default: mix = x; break;
    }
}

void FxAutoWah::processChannel(float* in, float* out, int n)
{
    const float sampleRate = LibCommon::sampleRate;
    const float highest = wahsection::highestCentre(sampleRate);
    const double rateAim = rateTarget, topAim = topTarget;
    const float fL = bottom, m = mix, dry = 1.0f - mix;
    float r = rate, fH = top;
    wahsection::FloatSection filter = section; // a local copy stays in registers
    int k = counter;
    for (int i = 0; i < n; ++i)
    {
        r = static_cast<float>(r + (rateAim - r) * kRateGlideShare);
        fH = static_cast<float>(fH + (topAim - fH) * kTopGlideShare);
        // At 2 Hz and 48000 Hz, count 6000 is a quarter turn: the cosine is 0, the sweep 0.5 and
        // the filter sits midway.
        const float phase = LibCommon::twoPi * r * static_cast<float>(k) / sampleRate;
        const float sweep = static_cast<float>(0.5 * (1.0 + std::cos(static_cast<double>(phase))));
        k = wahsection::nextCount(k, r, sampleRate);
        const float f = (fH - fL) * sweep + fL;
        // The centre is capped at the highest one allowed for this sample rate.
        const wahsection::Angle w = wahsection::angle(f < highest ? f : highest, sampleRate);
        // A quarter of the sine corresponds to a Q of 2 in the usual band-pass design, where alpha
        // is sin / (2 Q).
        const double alpha = static_cast<float>(w.sin * 0.25);
        const double a0 = 1.0 + alpha;
        const float b0 = static_cast<float>(alpha / a0);
        const float b2 = -b0;
        const float a1 = static_cast<float>(-2.0 * w.cos / a0);
        const float a2 = static_cast<float>((1.0 - alpha) / a0);
        const float x = in[i];
        const float v = filter.tick(b0, 0.0f, b2, a1, a2, x);
        // The filtered part counts double: a mix of 0.4 gives 0.8 of the band plus 0.6 of the
        // input.
        out[i] = 2.0f * v * m + dry * x;
    }
    // The loop worked on local copies, so the state goes back here for the next call to continue
    // the sweep without a jump.
    rate = r;
    top = fH;
    counter = k;
    section = filter;
}

void FxAutoWah::reset()
{
    clearBrokenStates(section);
}
