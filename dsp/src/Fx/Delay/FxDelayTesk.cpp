/*
 * Runs the interpolated delay loop with a longer free time and a switch for its analog colouring.
 * The switch sets analogOn, which the frame reads when it draws the jitter and again when it
 * decides whether to run the voice chain.
 */
#include "Fx/Delay/FxDelayTesk.h"

#include "Common/DelayTimeKnob.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

namespace
{
constexpr ParameterRow kDelayTeskParameters[FxDelayTesk::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
    {nullptr, 0.6f, law::onOff(L"ON", L"OFF")},
};
constexpr int kDelayTeskOrder[FxDelayTesk::Count] = {2, 1, 0, 4, 3};
} // namespace

FxDelayTesk::FxDelayTesk()
    : FirstGenerationDelayFrame(kDelayTeskParameters, Count, firstgenerationdelay::kTesk, Time, Sync)
{
    setApplicationOrder(kDelayTeskOrder);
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
        // The frame draws the jitter only at the start of a block, so the old offset is dropped
        // here and the delay glides to the bare target.
        if (!analogOn)
            jitter = 0.0f;
        break;
    default: break;
    }
}
