#pragma once

#include "Common/NoiseGate/NoisegateFrame.h"

// The second-generation noise gate, keyed by its own input, opening and
// closing at speeds of their own. In mode "REDUC" a closed band settles at
// 0.1 (-20 dB) instead of silence. Knobs: 0 threshold, 1 opening speed,
// 2 closing speed, 3 mode.
class fxNoisegateBasic : public NoisegateFrame
{
public:
    enum Knob
    {
        Threshold = 0,
        OpeningSpeed = 1,
        ClosingSpeed = 2,
        Mode = 3,
        KnobCount = 4,
    };

    static constexpr float kReducedLevel = 0.1f;

    fxNoisegateBasic();

    TypeAndValueList getParameterTypeAndValueList(int index) override;

protected:
    void applyParameter(int index, float value) override;
};
