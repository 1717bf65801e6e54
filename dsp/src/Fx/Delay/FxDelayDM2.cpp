/*
 * Connects four knobs to the frame's delay loop and supplies the curve of the free time; the
 * per-sample work is left to the frame.
 */
#include "Fx/Delay/FxDelayDM2.h"

#include "Common/DelayTimeKnob.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

namespace
{
constexpr ParameterRow kDelayDM2Parameters[FxDelayDM2::Count] = {
    {nullptr, 0.75f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
};
constexpr int kDelayDM2Order[FxDelayDM2::Count] = {1, 2, 0, 3};
} // namespace

FxDelayDM2::FxDelayDM2()
    : FirstGenerationDelayFrame(kDelayDM2Parameters, Count, firstgenerationdelay::kVintage, Time, Sync)
{
    setApplicationOrder(kDelayDM2Order);
    start();
}

float FxDelayDM2::freeDelay(float x) const
{
    // The taper gives 0 at 0 and about 0.9988 at 1, so the time ends just short of 0.3 s.
    return delaytime::freeSamples(0.28 * static_cast<double>(audioTaper(x)) + 0.02);
}

void FxDelayDM2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Level: level = x; break;
    // A full knob gives 0.85, below unity, so the echoes die away.
    case Feedback: feedback = static_cast<float>(0.85 * static_cast<double>(x)); break;
    case Sync: applySync(x); break;
    default: break;
    }
}
