#pragma once

#include "Common/FirstOrderAllPass.h"
#include "Common/Modulation/SweepCounter.h"
#include "Common/VoiceChain.h"
#include "Core/FxBase.h"

// The frame of both Voodoo micro-vibes: four knobs, the sweep counter, the
// swept coefficient's settings, the first-order all-pass stages (in double or
// single precision) and the voice chain after them. The sweep is tuned at
// 44100 Hz and moved to the running rate by allPassCoefficientFrom44100.
// Finite stage and voice states carry on across a power cycle.
template <typename T, int Stages>
class VoodooVibeFrame : public FxBase
{
public:
    void reset() override
    {
        for (FirstOrderAllPass<T>& stage : stages)
            if (!stage.stateIsFinite())
            {
                resetStages();
                break;
            }
        if (!voice.stateIsFinite())
            voice.reset();
    }

    float rateHz() const { return rate; }
    float throbAmount() const { return throb; }
    float depthSwing() const { return depth; }
    // The stage coefficient of the last sample.
    float coefficient() const { return lastCoefficient; }

    static constexpr int kStages = Stages;

protected:
    using FxBase::FxBase;

    void prepareForRate() override { voice.design(); }
    // The all-pass chain (and what a variant feeds back around it) back to silence.
    virtual void resetStages()
    {
        for (FirstOrderAllPass<T>& stage : stages)
            stage.reset();
    }

    SweepCounter sweep;
    FirstOrderAllPass<T> stages[Stages];
    VoiceChain voice;
    float rate = 0.0f;
    float throb = 0.0f;
    float depth = 0.0f;
    float lastCoefficient = 0.0f;
};
