#pragma once

#include "Core/FxBase.h"
#include "ORBA2/Distortion/MuffStages.h"
#include "Tables/Taper.h"

// The Harmonix Big Muff remodel: a decibel sustain law into a symmetric
// saturator with an input offset and a shelf inside the loop at twice the
// rate, then a tone built from three sections that follow the tone knob,
// smoothed once per block.
class fxHarmonixBigMuffOrba2 : public FxBase
{
public:
    enum Knob
    {
        Volume,
        Tone,
        Sustain,
        KnobCount
    };

    fxHarmonixBigMuffOrba2();

    void reset() override;

    float sustainGain() const { return gain; }
    float smoothedTone() const { return tone; }

    static constexpr float kOffset = MuffStages::kOffset;
    static constexpr float kOutputGain = 1.4125f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void updateToneKnob();

    float gain = 1.0f;
    MuffStages stages;
    Taper volume;
    float tone = 0.5f, toneTarget = 0.5f;
};
