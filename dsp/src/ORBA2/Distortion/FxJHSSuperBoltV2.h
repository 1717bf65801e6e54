#pragma once

#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

// The SuperBolt: two clipper stages at twice the rate with drive-set gains
// between and after them, a gain switch that adds 6.5 dB, a tone knob on two
// shelves with a level compensation, and an inverted input.
class FxJHSSuperBoltV2 : public MeasuredResponseFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Volume,
        GainSwitch,
        KnobCount
    };

    // What the smoothed drive d sets besides its map: the stage gains and two shelves.
    struct StageVoicing
    {
        float betweenDb, afterDb, shelf10kDb, stageShelfDb;
    };
    static StageVoicing stageVoicing(float d);

    FxJHSSuperBoltV2();

    void reset() override;

    float inputGainTarget() const { return inputGain.target; }
    float switchDb() const { return switchGain; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    void updateDriveKnob();
    void updateToneKnob();

    BlockSmoothed driveControl, toneControl;
    float switchGain = 0.0f;
    SampleSmoothed inputGain, betweenGain, afterGain, levelGain;
    OversampledCurveStage secondStage;
    EnvelopeKneeClipper secondClip;
    SectionChain sections;
    FiltOnePole highPass19, highPass60, dcBlocker;
};
