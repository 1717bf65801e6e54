#pragma once

#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayTesk": the vintage delay's loop at 100 ms to 1 s, with a switch that
// turns the jitter and the voice chain on and off.
class FxDelayTesk : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Time,
        Feedback,
        Level,
        Sync, // on at 0.5 and above
        Analog,
        Count
    };

    FxDelayTesk();

protected:
    float freeDelay(float x) const override;
    void applyParameter(int index, float value) override;
};
