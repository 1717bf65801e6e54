#pragma once

#include "Common/Modulation/WahSection.h"
#include "Core/FxBase.h"

// Rocker wah: one peaking section (+26 dB) whose centre (400..2000 Hz) and
// resonance follow the pedal through per-sample glides; the coefficients are
// recomputed every sample. Near the toe half of the output is dry.
class FxCryWah : public FxBase
{
public:
    enum Parameter
    {
        Pedal,
        Count
    };

    FxCryWah();

    // Glides and filter states survive a power cycle; only states broken by a
    // non-finite sample are cleared.
    void reset() override;

    float centreHz() const { return centre; }
    float resonance() const { return q; }
    float centreTargetHz() const { return centreTarget; }
    float resonanceTarget() const { return qTarget; }

protected:
    // A variant keeps the table and the sweep and differs in its dry blend;
    // its own constructor calls start().
    struct Variant
    {
    };
    explicit FxCryWah(Variant);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

    // Above this pedal position part of the output is dry.
    bool pastDryBlendPoint() const { return static_cast<double>(pedal) > 0.65; }
    // Glides the centre and resonance, designs the peak and filters each
    // sample; out[i] = blend(filtered, in[i]).
    template <typename Blend>
    void sweep(const float* in, float* out, int n, Blend&& blend);

private:
    // 10^(26 / 40): the peak's amplitude at +26 dB.
    static constexpr float kPeakAmplitude = 4.4668360f;
    static constexpr double kGlideShare = 0.01;

    float pedal = 0.0f;
    float centreTarget = 0.0f;
    float qTarget = 0.0f;
    // A new wah starts at the toe's values and glides to the pedal's.
    float centre = 400.0f;
    float q = 1.24f;
    wahsection::FloatSection section;
};

template <typename Blend>
void FxCryWah::sweep(const float* in, float* out, int n, Blend&& blend)
{
    const float rate = LibCommon::sampleRate;
    const float highest = wahsection::highestCentre(rate);
    const double fTarget = centreTarget, qAim = qTarget;
    float f = centre, res = q;
    wahsection::FloatSection filter = section; // a local copy stays in registers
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
        out[i] = blend(filter.tick(b0, a1, b2, a1, a2, x), x);
    }
    centre = f;
    section = filter;
    q = res;
}
