#pragma once

#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayMultiHead": three equally spaced heads (the last up to 3 s behind),
// mixed in pairs or all three; the mix is both the echo and the feedback.
class FxDelayMultiHead : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Heads,
        Sync, // on at 0.5 and below
        Count
    };

    FxDelayMultiHead();

    int mode() const { return headMode; }

protected:
    float freeDelay(float x) const override;
    float noteDelay(float x) override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
