#pragma once

#include "Common/Distortion/RationalCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"

// The bass overdrive: a per-sample gate, a swept high cut and low cut that
// choose the band the drive sees, a gain taper into the TS9 curve at twice
// the rate, a DC blocker, the Muff tone set, then a blend with the untouched
// input and the output level.
class fxBassDeluxe : public FxBase
{
public:
    enum Knob
    {
        Blend,
        Level,
        Tone,
        Gain,
        GateThreshold,
        LowCut,
        HighCut,
        KnobCount
    };

    fxBassDeluxe();

    // Clears only the filter states a non-finite sample has broken.
    void reset() override;

    float gateThreshold() const { return threshold; }
    float gateCoefficient() const { return gateStep; }
    float gateGain() const { return gate; }
    float lowCutHz() const { return lowCutCorner; }
    float highCutHz() const { return highCutCorner; }
    float blendTarget() const { return blendGoal; }
    float blendValue() const { return blendNow; }
    float levelTarget() const { return levelGoal; }
    float levelValue() const { return levelNow; }
    const Taper& gainTaper() const { return gain; }
    const GainKnob& toneStage() const { return tone; }
    const RationalCurveStage& curveStage() const { return curve; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    // in and out are distinct buffers: the blend's dry side reads in.
    void processChannel(float* in, float* out, int n) override;

private:
    float threshold = 0.0f, gateStep = 0.0f, gate = 0.0f;
    float lowCutCorner = 125.0f, highCutCorner = 10000.0f;
    FiltBiquad highCut, lowCut;
    Taper gain;
    RationalCurveStage curve;
    FiltOnePole dcBlocker;
    GainKnob tone;
    float blendGoal = 0.0f, blendNow = 0.0f;
    float levelGoal = 0.0f, levelNow = 0.0f;
};

// Corner of the low cut for knob x: 125 + 1625 a(x) Hz below 1 (a the audio
// taper, so negative knobs go lower), exactly 1750 Hz at 1; any other value
// (above 1, NaN) keeps `previous`.
float bassDeluxeLowCutHz(float x, float previous);
