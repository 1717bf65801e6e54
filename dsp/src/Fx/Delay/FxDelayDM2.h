#pragma once

#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "VintageDelay": an analog-style delay of 20 to 300 ms whose time wanders by
// a random jitter, with the voice chain on the echoes.
class FxDelayDM2 : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Level,
        Feedback,
        Sync, // on at 0.5 and above
        Count
    };

    FxDelayDM2();

protected:
    float freeDelay(float x) const override;
    void applyParameter(int index, float value) override;
};
