#pragma once

#include "Common/FirstOrderAllPass.h"
#include "Common/Modulation/CE1Knobs.h"
#include "Common/Modulation/ModulationModelFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Modulation/LFO.h"
#include "ORBA2/Modulation/BucketBrigadeStage.h"

// Boss CE-1, third generation: the bucket-brigade stage (slightly bent
// triangle sweep in Chorus mode, a plain sine in Vibrator mode) added to the
// dry signal by a glided wet gain and scaled by a glided level; in Chorus
// mode a twelve-stage all-pass sweep at half the rate is added on top. Every
// gain glides 0.1 % of the way per sample. One instance per channel.
class fxBossCE1ChorusOrba2 : public ModulationModelFrame, public CE1Knobs
{
public:
    fxBossCE1ChorusOrba2();

    // Clears the line only (and whatever a non-finite sample broke).
    void reset() override;

    bool chorusMode() const { return chorus; }
    float rateHz() const { return rate; }
    float wetGainTarget() const { return wetGoal; }
    float sweepAmountTarget() const { return amountGoal; }
    float levelNow() const { return level; }
    const BucketBrigadeStage& stage() const { return bbd; }
    const LFO& allPassSweep() const { return allPassLfo; }

    static constexpr int kAllPassStages = 12;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    BucketBrigadeStage bbd;
    LFO allPassLfo;
    FirstOrderAllPass<float> allPasses[kAllPassStages];
    FiltBiquad postSweepLowPass;
    AutoBuffer dry;
    AutoBuffer wet;
    AutoBuffer sweepValues;
    bool chorus = false;
    float rate = 0.0f;
    float levelGoal = 0.0f;
    float level = 0.0f;
    float wetGoal = 0.0f;
    float wetGain = 0.0f;
    float amountGoal = 0.0f;
    float amount = 0.0f;
};
