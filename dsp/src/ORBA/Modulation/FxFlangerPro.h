#pragma once

#include "Common/Modulation/SweptFlangerFrame.h"

// Five-knob flanger: a cosine sweep around a 0.1 .. 4.1 ms delay, its swing
// capped at the delay and at 4 ms, feedback up to 1 (bounded by the soft
// loop clip) and a fixed wet share of 0.7 added ("Even") or subtracted
// ("Odd"). Both channels sweep in phase on their own one-second lines; the
// second uses the glided values the first leaves at the end of the block.
class FxFlangerPro : public SweptFlangerFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Delay,
        Feedback,
        Polarity,
        Count
    };

    FxFlangerPro();
    TypeAndValueList getParameterTypeAndValueList(int index) override;


protected:
    void applyParameter(int index, float x) override;
    void prepareForRate() override
    {
        pair.reset();
        pair.prepareForRate();
    }

private:
    void applyDepth(float x);
};
