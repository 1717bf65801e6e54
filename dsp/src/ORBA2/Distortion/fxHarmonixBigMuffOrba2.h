#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Distortion/OversampledCurveStage.h"
#include "Tables/Taper.h"

// The Muff tone of the remodel at the smoothed tone T: a mid scoop deepest
// (-6 dB) at T = 0.5 and two shelves that tilt against each other.
struct MuffToneVoicing
{
    float peakDb, peakHz, lowShelfDb, highShelfDb, highShelfHz;
};
MuffToneVoicing muffToneVoicing(float t);
// The Muff saturator before its shelf: 0.5 d / (|d| + 1) in double.
float muffSaturate(float d);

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

    static constexpr float kOffset = 0.05f;
    static constexpr float kOutputGain = 1.4125f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void updateToneKnob();

    float gain = 1.0f;
    OversampledCurveStage stage;
    FiltOnePole dcIn, dcOut, inputLowPass;
    Taper volume;
    FiltBiquad saturatorShelf, toneLowShelf, toneHighShelf, tonePeak, inputHighPass;
    float tone = 0.5f, toneTarget = 0.5f;
};
