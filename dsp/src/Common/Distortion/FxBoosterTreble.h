#pragma once

#include "Common/Distortion/BoosterCurveStage.h"
#include "Core/ClearStates.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"

// What tells the one-knob treble boosters apart: their two corners and the
// gain into the booster curve.
struct TrebleBoostVoice
{
    float highPassHz;
    float lowPassHz;
    float curvePreGain;
    // A power cycle clears every filter state, or (false) only the broken ones.
    bool resetClearsStates;
};

// The treble booster: the booster between a 468 Hz high-pass and an 8 kHz low-pass.
class FxBoosterTreble : public FxBase
{
public:
    enum Knob
    {
        Boost,
        KnobCount
    };

    FxBoosterTreble();

    void reset() override;
    const BoosterCurveStage& boostStage() const { return stage; }

protected:
    // For a voice of the same chain; the caller ends its constructor with start().
    explicit FxBoosterTreble(const TrebleBoostVoice& voice);

    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    const TrebleBoostVoice& voice;
    BoosterCurveStage stage;
    FiltOnePole highPass, lowPass;
};
