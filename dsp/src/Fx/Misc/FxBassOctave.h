#pragma once

#include "Fx/Misc/OctaveDividerFrame.h"

// The bass octave divider: one octave down at its own level beside the dry
// signal, its voice coloured by a three-way range filter ("LOW" lifts the
// lows, "HIGH" the upper mids).
class FxBassOctave : public OctaveDividerFrame
{
public:
    enum Knob
    {
        DryLevel,
        OctaveLevel,
        Range,
        KnobCount
    };

    FxBassOctave();

    void reset() override;

    // Which design the range filter holds: -1 none yet, 0 the low shelf, 1 the peak.
    int rangeDesign() const { return design; }

protected:
    void applyParameter(int index, float value) override;
    void shapeVoice(float* voice, int n) override;
    std::wstring customText(int index, float value) override;

private:
    FiltBiquad rangeFilter;
    int design = -1;
};
