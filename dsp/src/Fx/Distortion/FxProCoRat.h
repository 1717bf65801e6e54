#pragma once

#include "Fx/Distortion/DrivePedalFrame.h"

// The ProCo Rat: the TS9 chain without a tone table; its filter knob sweeps
// the post low-pass from 500 to 5000 Hz.
class FxProCoRat : public DrivePedalFrame
{
public:
    enum Knob
    {
        Distortion,
        Filter,
        Volume,
        KnobCount
    };

    FxProCoRat();

    static float filterCornerHz(float x) { return 4500.0f * x + 500.0f; }

protected:
    void applyOwnKnob(int index, float x) override;
};
