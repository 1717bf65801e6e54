#pragma once

#include "Common/Distortion/BoosterCurveStage.h"
#include "Core/ClearStates.h"
#include "Core/FxBase.h"

// The full-range booster: the booster curve between its DC blockers, at any rate.
class FxBooster : public FxBase
{
public:
    enum Knob
    {
        Boost,
        KnobCount
    };

    FxBooster();

    void reset() override { clearStates(stage); }
    const BoosterCurveStage& boostStage() const { return stage; }

protected:
    void prepareForRate() override { stage.prepareForRate(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override { stage.process(in, out, n); }

private:
    BoosterCurveStage stage;
};
