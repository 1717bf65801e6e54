#pragma once

#include "Common/Modulation/SweptFlangerFrame.h"

// Stereo flanger: a one-second line per channel swept by a cosine around a
// fixed 4.1 ms, a fixed feedback of 0.6 and a glided mix added to the dry
// signal. Both channels sweep in phase; the second channel uses the glided
// values the first one leaves at the end of the block. A one-channel block
// writes output 0 only.
class FxFlangerStereo : public SweptFlangerFrame
{
public:
    enum Parameter
    {
        Rate,
        Mix,
        Depth,
        Count
    };

    FxFlangerStereo();


    static constexpr float kFeedback = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
};
