#pragma once

#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

// The Crayon: a pre-volume that sets the input gain, a post shelf and the
// clipper's envelope offset (50 ms attack, 100 ms release); a tilt on two
// filters whose voicing two switches choose, with a switchable high-pass pair.
class FxJHSCrayon : public MeasuredResponseFrame
{
public:
    enum Knob
    {
        PreVolume,
        Tilt,
        Master,
        HighPassOn,
        HighPassFrequency,
        KnobCount
    };

    FxJHSCrayon();

    void reset() override;

    float inputGainTarget() const { return inputGain.target; }
    float highPassLevel() const { return level; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    void updatePreVolKnob();
    void updateTiltKnob();

    BlockSmoothed preVolume{0.5f, 0.5f}, tilt{0.5f, 0.5f};
    bool highPass = true;
    bool voicing750 = false;
    float level = 1.0f;
    SampleSmoothed inputGain;
    FiltOnePole dcBlocker, highPass6;
    SectionChain sections;
};
