#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The second-generation TS9 overdrive: an unsmoothed drive gain on the audio
// curve, the TS9 curve at pre gain 2 between two anti-alias filters, the TS9
// tone set and a level reaching 1.2 on its knob.
class FxTS9 : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    FxTS9();

    float driveGainValue() const { return driveGain; }

protected:
    void inputStage(float* in, float* out, int n) override;
    void applyOwnKnob(int index, float value) override;

private:
    float driveGain = 0.0f;
};

// Drive gain 0.9 a(x) + 0.1 with the audio curve a in float and the product
// and sum in double: 0.1 at 0, 0.99892998 at 1.
float ts9DriveGain(float knob);
