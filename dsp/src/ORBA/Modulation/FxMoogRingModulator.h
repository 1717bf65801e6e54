#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Common/TapeSaturation.h"
#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Filters/FiltOnePole.h"

// Moog ring modulator model: the input is driven (gain, a 20 Hz high-pass
// and the asymmetric tape curve), then multiplied by a cosine carrier whose
// frequency an oscillator swings by up to +-40 %; the mix blends the driven
// signal with the product. Drive, mix and carrier glide 1 % per sample.
class FxMoogRingModulator : public FxBase
{
public:
    enum Parameter
    {
        Amount,
        Wave,
        LfoRate,
        Drive,
        Mix,
        Range,
        Carrier,
        Count
    };

    FxMoogRingModulator();
    // Only a state broken by a non-finite sample is cleared; nothing restarts.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    float lfoRateHz() const { return lfoRate; }
    float carrierTargetHz() const { return carrierHz; }
    float carrierNowHz() const { return carrier.value(); }
    float mixNow() const { return mix.value(); }
    float driveNow() const { return drive.value(); }

    // The carrier a knob gives in the low (false) or high range.
    static float carrierFor(float knob, bool high);
    static float lfoRateFor(float knob);

protected:
    void prepareForRate() override
    {
        highPass.setHPF(kHighPassHz);
        curve.prepareBlocker();
    }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float x) override;

private:
    bool highRange() const { return row(Range).law.isOn(value(Range)); }

    FiltOnePole highPass;
    TapeSaturation curve;
    SweepCounter lfoCounter;
    SweepCounter carrierCounter;
    Glide drive;
    Glide mix;
    Glide carrier;
    float amount = 0.0f;
    float wave = 0.0f;
    float lfoRate = 0.0f;
    float carrierHz = 0.0f;

    static constexpr float kHighPassHz = 20.0f;
};
