#pragma once

#include "Common/Distortion/BoosterCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

// What tells one second-generation booster from another: the row of its chain.
struct BoosterChainVoice
{
    static constexpr int kNoKnob = -1;

    float curvePreGain = kBoosterCurvePlus3Db;
    float inputHighPassHz = 0.0f; // one-pole high-pass ahead of the gain; 0: none
    int gainKnob = kNoKnob;
    double gainKnobScale = 1.0; // the taper takes scale x knob, formed in double
    int volumeKnob = kNoKnob;
    bool volumePowerInFloat = false; // 10^(dB/20) in float rather than double
    // Shelves at -12..+12 dB: bass at 100 Hz, treble at 3000 Hz.
    int bassKnob = kNoKnob;
    int trebleKnob = kNoKnob;
    // One-pole tone low-pass at 8500 x + 1500 Hz.
    int toneKnob = kNoKnob;
};

// The frame of the second-generation boosters, at the base rate: an optional
// input high-pass, the booster stage (gain taper, DC blocker, booster curve,
// DC blocker), the voice's tone filters and a volume gliding 1 % per sample.
// A variant gives its rows and voice and may add one section after the shelves.
class BoosterChainFrame : public FxBase
{
public:
    // Clears only the filter states a non-finite sample has broken.
    void reset() override;

    const BoosterCurveStage& boostStage() const { return stage; }
    float volumeTarget() const { return volumeGoal; }
    float volumeGain() const { return volumeNow; }
    const FiltOnePole& toneLowPass() const { return toneLow; }

protected:
    BoosterChainFrame(const ParameterRow* table, int count, const BoosterChainVoice& voice);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    // A knob the voice does not map.
    virtual void applyOwnKnob(int, float) {}
    // The section that runs after the shelves in this block (nullptr: none).
    virtual FiltBiquad* voicingSection() { return nullptr; }

private:
    const BoosterChainVoice& voice;
    FiltOnePole inputHighPass, toneLow;
    BoosterCurveStage stage;
    FiltBiquad bass, treble;
    float volumeGoal = 0.0f, volumeNow = 0.0f;
};
