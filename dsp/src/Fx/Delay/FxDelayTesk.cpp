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
    0.001, 1e-5f, FirstGenerationDelayFrame::Read::Interpolated, true, FirstGenerationDelayFrame::SyncRule::HighOn,
    1.0f};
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

void FxDelayTesk::startBlock()
{
    jitter = analog ? drawJitter(8.82f, 35.28f) : 0.0f;
}

void FxDelayTesk::finishPiece(const float* in, float* out, int n)
{
    if (analog)
        voicing.process(out, n);
    addDry(in, out, n);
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
        analog = x > 0.5f;
        if (!analog)
            jitter = 0.0f;
        break;
    default: break;
    }
}
