#pragma once

#include "Common/NoiseGate/NoisegateFrame.h"

// The first-generation noise gate, keyed by its side chain: every band closes
// to silence with the same speed it opens. Knobs: 0 threshold, 1 response
// speed, 2 stored only.
class fxNoisegate : public NoisegateFrame
{
public:
    enum Knob
    {
        Threshold = 0,
        ResponseSpeed = 1,
        StoredOnly = 2,
        KnobCount = 3,
    };

    fxNoisegate();

protected:
    void applyParameter(int index, float value) override;
};
