#pragma once

#include "Common/VoiceChain.h"
#include "Core/FxBase.h"
#include "Fx/Modulation/SweepCounter.h"
#include "ORBA/Modulation/VoodooVibeStages.h"

// Voodoo Micro Vibe: four double-precision all-pass stages with feedback,
// their coefficient swept by a sine below -0.4 and the input throbbing with
// the cosine of the same oscillator, then the voice chain. The fourth knob is
// stored and shown only: the output is the chain alone, as presets expect.
class FxVoodooMicroVibe : public FxBase
{
public:
    enum Parameter
    {
        Speed,
        Intensity,
        Depth,
        Fourth,
        Count
    };

    FxVoodooMicroVibe();
    // Finite stage and voice states carry on across a power cycle.
    void reset() override;

    float rateHz() const { return rate; }
    float feedbackGain() const { return feedback; }
    float throbAmount() const { return throb; }
    float depthSwing() const { return depth; }
    // The stage coefficient of the last sample.
    float coefficient() const { return lastCoefficient; }

    static constexpr float kCentre = -0.4f;
    static constexpr int kStages = 4;

protected:
    void prepareForRate() override { voice.design(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    SweepCounter sweep;
    VoodooAllPassStage<double> stages[kStages];
    VoiceChain voice;
    float rate = 0.0f;
    float feedback = 0.0f;
    float throb = 0.0f;
    float depth = 0.0f;
    double lastOut = 0.0;
    float lastCoefficient = kCentre;
};
