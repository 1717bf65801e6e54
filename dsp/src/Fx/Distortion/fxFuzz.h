#pragma once

#include "Common/Distortion/RationalCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"

// A hard-clipped fuzz: the fuzz control (the fuzzVol tone table) in front of
// a +-1 clip and the steep fuzz curve at twice the rate, then a 60 Hz
// high-pass and the output level.
class fxFuzz : public FxBase
{
public:
    enum Knob
    {
        Volume,
        Fuzz,
        KnobCount
    };

    fxFuzz();

    void reset() override;

    float level() const { return gain; }
    const GainKnob& fuzzControl() const { return fuzz; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    float gain = 0.0f;
    GainKnob fuzz;
    RationalCurveStage curve;
    FiltOnePole highPass;
};

// The fuzzes' clip ahead of the curve: every sample held to -1..1.
void clipToUnit(float* io, int n);
