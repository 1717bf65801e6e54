#pragma once

#include "Common/Modulation/SweptFlangerFrame.h"

// Two-channel flanger: a one-second line per channel with a fixed feedback
// of 0.6, a linear rate knob and a glided mix; the channels sweep in
// opposite directions. The swing snaps onto its knob once the glide is
// within 1e-5 samples of it.
class FxFlanger : public SweptFlangerFrame
{
public:
    enum Parameter
    {
        Rate,
        Mix,
        Depth,
        Count
    };

    FxFlanger();


    static constexpr float kFeedback = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
};
