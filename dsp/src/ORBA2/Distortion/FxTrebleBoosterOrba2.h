#pragma once

#include "Common/Distortion/BoosterCurveStage.h"
#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/ClearStates.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// The remodelled treble booster: a 1000 Hz high-pass into an 18 dB presence
// peak, the level on a compressed range of its knob, and the booster curve at
// +6 dB run at twice the rate between two anti-alias filters.
class FxTrebleBoosterOrba2 : public FxBase
{
public:
    enum Knob
    {
        Level,
        KnobCount
    };

    FxTrebleBoosterOrba2();

    void reset() override { clearBrokenStates(stage, highPass, presence); }
    const BoosterCurveStage& boostStage() const { return stage; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    BoosterCurveStage stage;
    OversampledCurveStage oversampled;
    FiltOnePole highPass;
    FiltBiquad presence;
};

// The level knob as the remodel's taper takes it: unchanged up to 0.2, then
// 0.2..1 onto 0.2..0.7 (formed in double).
float trebleRemodelTaperKnob(float knob);
