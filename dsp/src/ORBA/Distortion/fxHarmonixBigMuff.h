#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"

// The Harmonix Big Muff: sustain taper, fixed one-pole filters, the
// asymmetric clip curve with the Muff's numerators at twice the rate, a DC
// blocker, two more low-passes, the Muff tone table and the volume.
class fxHarmonixBigMuff : public FxBase
{
public:
    enum Knob
    {
        Volume,
        Tone,
        Sustain,
        KnobCount
    };

    fxHarmonixBigMuff();

    void reset() override;

    const GainKnob& toneStage() const { return tone; }
    // The Muff's clip curve: 0 maps to -1.20068443.
    static float muffClip(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    Taper sustain, volume;
    GainKnob tone;
    OversampledCurveStage stage;
    FiltOnePole highPass100, lowPass1500, lowPass2000, lowPass3100, dcBlocker;
};
