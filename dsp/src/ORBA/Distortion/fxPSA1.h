#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/KnobTable.h"

// The PSA-1 rack preamp: a table-shaped input gain, a low cut and three
// equaliser sections, two 12AX7 stages at twice the rate, three post
// sections, a dry/wet blend and the output level.
class fxPSA1 : public FxBase
{
public:
    enum Knob
    {
        InputGain,
        LowCut,
        LowMid,
        Mid,
        UpperMid,
        Drive,
        Bass,
        Treble,
        HighCut,
        Blend,
        Level,
        KnobCount
    };
    enum StageGain
    {
        Stage1Input,
        Stage2Input,
        Stage1Output,
        Stage2Output,
        StageGainCount
    };

    fxPSA1();

    void reset() override;

    float stageGainDb(int i) const { return stageDb[i]; }
    float stageGainTarget(int i) const { return stageTarget[i]; }
    float levelTarget() const { return levelGoal; }
    float blendTarget() const { return blendGoal; }
    const GainKnob& inputStage() const { return inputGain; }
    const FiltBiquad& section(int i) const { return sections[i]; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    // in and out are distinct buffers: the blend's dry side reads in.
    void processChannel(float* in, float* out, int n) override;

private:
    enum Section
    {
        LowCutSection,
        LowMidShelf,
        MidPeak,
        UpperMidPeak,
        BassShelf,
        TrebleShelf,
        HighCutSection,
        SectionCount
    };

    void updateGain(float drive);

    // Set A of the JCM800 gain knob at 44100 Hz, the voice at every rate.
    KnobTable inputTable = {};
    GainKnob inputGain;
    FiltBiquad sections[SectionCount];
    FiltOnePole dcBefore, dcBetween, dcAfter;
    OversampledCurveStage stage;
    AudioNonLinearCurve stage1, stage2;
    float stageDb[StageGainCount] = {};
    float stageTarget[StageGainCount] = {};
    float stageGain[StageGainCount] = {};
    float blendGoal = 0.0f, blendNow = 0.0f;
    float levelGoal = 0.0f, levelNow = 0.0f;
};
