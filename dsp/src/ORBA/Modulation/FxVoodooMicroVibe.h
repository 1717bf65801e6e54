#pragma once

#include "Common/Modulation/VoodooVibeFrame.h"

// Voodoo Micro Vibe: four double-precision all-pass stages with feedback,
// their coefficient swept by a sine below -0.4 and the input throbbing with
// the cosine of the same oscillator, then the voice chain. The fourth knob is
// stored and shown only: the output is the chain alone, as presets expect.
class FxVoodooMicroVibe : public VoodooVibeFrame<double, 4>
{
public:
    enum Parameter
    {
        Speed,
        Intensity,
        Depth,
        Fourth,
        Count
    };

    FxVoodooMicroVibe();

    float feedbackGain() const { return feedback; }

    static constexpr float kCentre = -0.4f;

protected:
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;
    void resetStages() override;

private:
    float feedback = 0.0f;
    double lastOut = 0.0;
};
