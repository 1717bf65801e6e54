#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// The MT2 distortion: the TS9 drive chain into a three-band equaliser with a
// sweepable middle band (no tone table, so it runs at any rate).
class FxMetalZoneMT2 : public DrivePedalFrame
{
public:
    enum Knob
    {
        Level,
        Low,
        Middle,
        MiddleFrequency,
        High,
        Distortion,
        KnobCount
    };

    FxMetalZoneMT2();

    // 200 Hz at 0 to 4994 Hz at 1 on the audio taper.
    static float middleHz(float x);
    float middleFrequency() const { return middle; }

protected:
    void applyOwnKnob(int index, float x) override;
    std::wstring customText(int index, float value) override;

private:
    void designMiddle();

    float middle = 200.0f;
};
