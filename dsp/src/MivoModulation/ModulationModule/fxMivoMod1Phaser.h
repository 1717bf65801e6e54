#pragma once

#include "MivoModulation/ModulationModule/MivoMod1Frame.h"

// The phaser of the first module set: 4, 6, 8 or 12 first-order all-pass
// sections sharing one swept coefficient, with feedback around the chain;
// the tone and low-cut filters come before the phasing.
class fxMivoMod1Phaser : public MivoMod1Frame
{
public:
    enum Parameter
    {
        DepthRate = Knob4,
        Offset = Knob7,
        Stages = Choice,
        Feedback = Knob9,
        StereoPhase = Knob10,
    };
    static constexpr int kMostSections = 12;

    fxMivoMod1Phaser();

    // Views for tests.
    int sectionsInUse() const { return sections; }
    float sweepDepth() const { return depth; }
    float sweepOffset() const { return offset; }
    float feedbackGain() const { return feedback; }
    // The coefficient of the last sample processed.
    float lastCoefficient() const { return coefficient; }

protected:
    float freeRate(float x) const override;
    void applyOwnKnob(int index, float x) override;
    void tempoChanging() override { restartSweeps(); }
    std::wstring ownText(int index, float x) override;
    void runWet(int channels, int n) override;
    void resetWetLoop() override;
    void prepareForRate() override { restartSweeps(); }

private:
    struct AllPass
    {
        float previousIn = 0.0f;
        float previousOut = 0.0f;
    };
    struct Chain
    {
        AllPass sections[kMostSections];
        float previousOut = 0.0f;
    };
    void restartSweeps();
    void runChannel(Chain& chain, float* wet, const float* sweepValues, int n);

    Chain chains[2];
    int sections = 4;
    float depth = 0.0f;
    float offset = 0.0f;
    float feedback = 0.0f;
    float coefficient = 0.0f;
};
