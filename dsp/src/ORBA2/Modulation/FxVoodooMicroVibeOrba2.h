#pragma once

#include "Common/VoiceChain.h"
#include "Core/FxBase.h"
#include "Fx/Modulation/SweepCounter.h"
#include "ORBA/Modulation/VoodooVibeStages.h"

// Third-generation Voodoo Micro Vibe: two single-precision all-pass stages
// swept twice per oscillator period below -0.04, blended half and half with
// the dry signal, with a throb at twice the oscillator frequency and +4 dB of
// output gain, then the voice chain. Knobs 2 and 3 are stored and shown only.
class FxVoodooMicroVibeOrba2 : public FxBase
{
public:
    enum Parameter
    {
        Speed,
        Intensity,
        Third,
        Fourth,
        Count
    };

    FxVoodooMicroVibeOrba2();
    // Finite stage and voice states carry on across a power cycle.
    void reset() override;

    float rateHz() const { return rate; }
    float throbAmount() const { return throb; }
    float depthSwing() const { return depth; }
    // The stage coefficient and throb factor of the last sample.
    float coefficient() const { return lastCoefficient; }
    float throbFactor() const { return lastThrob; }

    static constexpr float kCentre = -0.04f;
    static constexpr float kOutputGain = 1.5848932f; // +4 dB
    static constexpr int kStages = 2;

protected:
    void prepareForRate() override { voice.design(); }
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    SweepCounter sweep;
    VoodooAllPassStage<float> stages[kStages];
    VoiceChain voice;
    float rate = 0.0f;
    float throb = 0.0f;
    float depth = 0.0f;
    float lastCoefficient = kCentre;
    float lastThrob = 1.0f;
};
