#include "Fx/Delay/FxDelayTesk.h"

#include "Common/DelayTimeKnob.h"

namespace
{
constexpr ParameterRow kParameters[FxDelayTesk::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
    {nullptr, 0.6f, law::onOff(L"ON", L"OFF")},
};
constexpr int kOrder[FxDelayTesk::Count] = {2, 1, 0, 4, 3};
constexpr FirstGenerationDelayFrame::Row kRow = {
    .glide = 0.001,
    .snap = 1e-5f,
    .read = FirstGenerationDelayFrame::Read::Interpolated,
    .echoesOnly = true,
    .dryAfter = true,
    .sync = FirstGenerationDelayFrame::SyncRule::HighOn,
    .shownDivisor = 1.0f,
    .jitterLow = 8.82f,
    .jitterHigh = 35.28f,
    .voiced = true,
};
} // namespace

FxDelayTesk::FxDelayTesk() : FirstGenerationDelayFrame(kParameters, Count, kRow, Time, Sync)
{
    setApplicationOrder(kOrder);
    start();
    delay = target;
}

float FxDelayTesk::freeDelay(float x) const
{
    return delaytime::freeSamples(0.9 * static_cast<double>(audioTaper(x)) + 0.1);
}

void FxDelayTesk::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    case Sync: applySync(x); break;
    case Analog:
        analogOn = x > 0.5f;
        if (!analogOn)
            jitter = 0.0f;
        break;
    default: break;
    }
}
