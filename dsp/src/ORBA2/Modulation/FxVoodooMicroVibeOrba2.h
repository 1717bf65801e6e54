#pragma once

#include "Common/Modulation/VoodooVibeFrame.h"

// Third-generation Voodoo Micro Vibe: two single-precision all-pass stages
// swept twice per oscillator period below -0.04, blended half and half with
// the dry signal, with a throb at twice the oscillator frequency and +4 dB of
// output gain, then the voice chain. Knobs 2 and 3 are stored and shown only.
class FxVoodooMicroVibeOrba2 : public VoodooVibeFrame<float, 2>
{
public:
    enum Parameter
    {
        Speed,
        Intensity,
        Third,
        Fourth,
        Count
    };

    FxVoodooMicroVibeOrba2();

    // The throb factor of the last sample.
    float throbFactor() const { return lastThrob; }

    static constexpr float kCentre = -0.04f;
    static constexpr float kOutputGain = 1.5848932f; // +4 dB

protected:
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    float lastThrob = 1.0f;
};
