#pragma once

#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

// The MoonShine: a drive-mapped input gain and shelves before the clipper, a
// tone-mapped pair of shelves and a peak after it, a clean blend, a "proof"
// switch that mixes the input back and lowers the output, and an inverted output.
class FxJHSMoonShineV2 : public MeasuredResponseFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Volume,
        Clean,
        Proof,
        KnobCount
    };

    FxJHSMoonShineV2();

    void reset() override;

    float wetTarget() const { return wet.target; }
    float cleanTarget() const { return clean.target; }
    float inputGainTarget() const { return inputGain.target; }
    bool proofOn() const { return proof; }
    const BlockSmoothed& drive() const { return driveControl; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    void updateDriveKnob();
    void updateToneKnob();

    BlockSmoothed driveControl{0.5f, 0.5f}, toneControl{0.5f, 0.5f};
    SampleSmoothed inputGain, wet, clean;
    bool proof = false;
    FiltOnePole dcIn, dcOut;
    SectionChain sections;
};
