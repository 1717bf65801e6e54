#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation distortion: gain taper, the TS9 curve at post gain 0.5
// with a boost switch that doubles its pre gain, and a three-band equaliser
// whose middle band sweeps.
class fxDistortionBasic : public RationalDriveFrame
{
public:
    enum Knob
    {
        Treble,
        Middle,
        MiddleFrequency,
        Bass,
        Level,
        Gain,
        Boost, // "ON" at 0.5 and above: pre gain 4
        KnobCount
    };

    fxDistortionBasic();

    float middleFrequency() const { return middleHz; }

protected:
    void applyOwnKnob(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void designMiddle();

    // Finite before the middle frequency knob is first applied.
    float middleHz = 733.24f;
};

// 200 + 1800 a(x) Hz (a the audio curve, in float): 733.24 Hz at 0.5, 1997.86 Hz at 1.
float distortionMiddleHz(float knob);
// "%1.1fHz" below 1000 Hz, "%1.0fHz" from there.
std::wstring middleFrequencyText(float hz);
