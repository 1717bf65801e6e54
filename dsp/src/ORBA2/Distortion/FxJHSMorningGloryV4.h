#pragma once

#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

// The Morning Glory: fixed input shelves and drive-mapped bands, one clipper
// stage at twice the rate with a drive-mapped shelf inside it, an inverted
// tone knob on two shelves, a gain switch that adds 9 dB, an inverted input,
// and a fifth knob the pedal only stores.
class FxJHSMorningGloryV4 : public MeasuredResponseFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Volume,
        GainSwitch,
        StoredOnly,
        KnobCount
    };

    FxJHSMorningGloryV4();

    void reset() override;

    // The tone map at the smoothed tone v: 1000 Hz shelf gain; shelf t gain, Hz.
    static std::array<float, 3> toneMapAt(float v);
    float inputGainTarget() const { return inputGain.target; }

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
    SampleSmoothed inputGain, afterGain;
    SectionChain sections;
    FiltOnePole highPass6, dcBlocker;
};
