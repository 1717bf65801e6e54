/*
 * Splits the delay time over two knobs: Range picks a row of kRanges and Time moves within it.
 * Both end in the frame's applyTime(), which asks freeDelay() for the time unless the tempo sync
 * is on.
 */
#include "Fx/Delay/FxDelayMono.h"

#include "Common/DelayTimeKnob.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

namespace
{
constexpr ParameterRow kDelayMonoParameters[FxDelayMono::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

// Seconds = scale x + offset for each range.
constexpr double kRanges[4][2] = {{0.049, 0.001}, {0.15, 0.05}, {0.3, 0.2}, {0.5, 0.5}};
} // namespace

FxDelayMono::FxDelayMono()
    : FirstGenerationDelayFrame(kDelayMonoParameters, Count, firstgenerationdelay::kMono, Time, Sync)
{
    start();
    delay = target;
}

float FxDelayMono::freeDelay(float x) const
{
    // timeRange stays within 0..3, as applyParameter() stores nothing else in it. Row 2 with x =
    // 0.6 gives 0.3 * 0.6 + 0.2 = 0.38 s.
    const double* r = kRanges[timeRange];
    return delaytime::freeSamples(r[0] * static_cast<double>(x) + r[1]);
}

void FxDelayMono::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level = x; break;
    case Feedback: feedback = x; break;
    case Time: applyTime(); break;
    case Range:
        // From 0.75 up the knob keeps the range it had.
        if (x < 0.35f)
            timeRange = 0;
        else if (x < 0.45f)
            timeRange = 1;
        else if (x < 0.65f)
            timeRange = 2;
        else if (x < 0.75f)
            timeRange = 3;
        // The same Time knob position now means another time, so the target is worked out again.
        applyTime();
        break;
    case Sync: applySync(x); break;
    default: break;
    }
}

std::wstring FxDelayMono::customText(int index, float x)
{
    // The frame handles the text of the time knob; only the range is named here.
    if (index != Range)
        return FirstGenerationDelayFrame::customText(index, x);
    return x < 0.31f ? L"50ms" : (x < 0.41f ? L"200ms" : (x < 0.61f ? L"500ms" : L"1s"));
}
