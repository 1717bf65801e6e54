#pragma once

#include "Fx/Misc/OctaveDividerFrame.h"

// The guitar octave divider: one and two octaves down, each at its own level,
// beside the dry signal.
class FxOctave : public OctaveDividerFrame
{
public:
    enum Knob
    {
        TwoOctavesDown,
        DryLevel,
        OneOctaveDown,
        KnobCount
    };

    FxOctave();

protected:
    void applyParameter(int index, float value) override;
};
