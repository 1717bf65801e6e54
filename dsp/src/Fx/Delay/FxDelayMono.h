#pragma once

#include "Fx/Delay/FirstGenerationDelayFrame.h"

// "DelayMono": a plain interpolated delay with four time ranges (up to 50 ms,
// 200 ms, 500 ms and 1 s); the range knob keeps its range from 0.75 up.
class FxDelayMono : public FirstGenerationDelayFrame
{
public:
    enum Parameter
    {
        Level,
        Feedback,
        Time,
        Range,
        Sync, // on at 0.5 and below
        Count
    };

    FxDelayMono();

    int range() const { return timeRange; }

protected:
    float freeDelay(float x) const override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    int timeRange = 0;
};
