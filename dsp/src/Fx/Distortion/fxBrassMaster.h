#pragma once

#include "Common/Distortion/RationalCurveStage.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"

// The Maestro Bassmaster bass fuzz: the hard-clipped fuzz after a 293 Hz
// high-pass, with a +8 dB low shelf, mixed at its own level with the
// untouched input at another.
class fxBrassMaster : public FxBase
{
public:
    enum Knob
    {
        FuzzLevel,
        Fuzz,
        DirectLevel,
        KnobCount
    };

    fxBrassMaster();

    void reset() override;

    float fuzzLevel() const { return wet; }
    float directLevel() const { return dry; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    float wet = 0.0f;
    float dry = 0.0f;
    GainKnob fuzz;
    RationalCurveStage curve;
    FiltOnePole inputHighPass, outputHighPass;
    FiltBiquad lowShelf;
    AutoBuffer direct;
};
