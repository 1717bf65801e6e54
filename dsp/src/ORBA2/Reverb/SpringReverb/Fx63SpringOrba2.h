#pragma once

#include "ORBA2/Reverb/SpringReverb/ThirdGenSpringFrame.h"

// The third-generation '63 spring reverb: decay, mix and tone over the
// spring frame, the loop delay fixed at 56 ms (1235 samples at 22050 Hz).
class Fx63SpringOrba2 : public ThirdGenSpringFrame
{
public:
    enum Parameter
    {
        Decay = 0,
        Mix = 1,
        Tone = 2,
        Count = 3
    };
    static constexpr float kLoopDelay = 1235.0f;

    Fx63SpringOrba2();

protected:
    void applyParameter(int index, float value) override;
};
