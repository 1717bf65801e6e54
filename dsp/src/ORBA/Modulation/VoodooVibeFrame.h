#pragma once

#include "Common/VoiceChain.h"
#include "Core/FxBase.h"
#include "Core/LibCommon.h"
#include "Fx/Modulation/SweepCounter.h"

#include <cmath>

// What both Voodoo micro-vibes share: first-order all-pass stages
// y = a x + x[n-1] - a y[n-1] (in double or single precision) and the
// correction that keeps a sweep tuned at 44100 Hz on the same frequencies at
// any other rate.
template <typename T>
struct VoodooAllPassStage
{
    T previousIn = 0;
    T previousOut = 0;

    T run(T a, T x)
    {
        const T y = a * x + previousIn - a * previousOut;
        previousIn = x;
        previousOut = y;
        return y;
    }
    // The output rounded to single precision, kept as the stage's history too.
    T runRounded(T a, T x)
    {
        const T y = static_cast<T>(static_cast<float>(a * x + previousIn - a * previousOut));
        previousIn = x;
        previousOut = y;
        return y;
    }
    void clearState() { previousIn = previousOut = 0; }
    bool stateIsFinite() const { return std::isfinite(previousIn) && std::isfinite(previousOut); }
};

// The stage coefficient for a swept value p designed at 44100 Hz: through the
// corner it stands for, scaled by the rate ratio. Unchanged at 44100 Hz.
inline float voodooCorrectedCoefficient(float p)
{
    if (LibCommon::sampleRate == 44100.0f)
        return p;
    const float k = (1.0f - p) / (1.0f + p) * LibCommon::sampleRate / 44100.0f;
    return (1.0f - k) / (1.0f + k);
}

// The frame of both models: four knobs, the sweep counter, the swept
// coefficient's settings, the stages and the voice chain after them.
// Finite stage and voice states carry on across a power cycle.
template <typename T, int Stages>
class VoodooVibeFrame : public FxBase
{
public:
    void reset() override
    {
        for (VoodooAllPassStage<T>& stage : stages)
            if (!stage.stateIsFinite())
            {
                clearStages();
                break;
            }
        if (!voice.stateIsFinite())
            voice.clearState();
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
    virtual void clearStages()
    {
        for (VoodooAllPassStage<T>& stage : stages)
            stage.clearState();
    }

    SweepCounter sweep;
    VoodooAllPassStage<T> stages[Stages];
    VoiceChain voice;
    float rate = 0.0f;
    float throb = 0.0f;
    float depth = 0.0f;
    float lastCoefficient = 0.0f;
};
