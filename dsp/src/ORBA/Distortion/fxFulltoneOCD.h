#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"

// The Fulltone OCD: drive taper, 750 Hz high-pass, the asymmetric clip curve
// at twice the rate, a 50 Hz DC blocker, the HP/LP switch's low-pass, mid cut
// and low shelf, the OCD tone table and the volume.
class fxFulltoneOCD : public FxBase
{
public:
    enum Knob
    {
        Volume,
        Tone,
        Drive,
        HpLpSwitch,
        KnobCount
    };

    fxFulltoneOCD();

    void reset() override;

    const GainKnob& toneStage() const { return tone; }
    const FiltOnePole& switchLowPass() const { return switchLow; }

    static constexpr float kMakeUpGain = 1.5f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    Taper drive, volume;
    OversampledCurveStage stage;
    GainKnob tone;
    FiltOnePole highPass, switchLow, dcBlocker;
    FiltBiquad midCut, lowShelf;
};
