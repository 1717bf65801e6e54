/*
 * Sets the loop from the knobs and adds a one-pole tone filter. The frame runs that filter after
 * the voice chain and before the dry signal is added, so the tone changes neither the feedback nor
 * the dry sound.
 */
#include "Fx/Delay/FxDelayRE201.h"

#include "Common/DelayTimeKnob.h"
#include "Core/ClearStates.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

namespace
{
constexpr ParameterRow kDelayRE201Parameters[FxDelayRE201::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.75f, law::custom()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};
constexpr int kDelayRE201Order[FxDelayRE201::Count] = {1, 0, 3, 2, 4};
} // namespace

FxDelayRE201::FxDelayRE201()
    : FirstGenerationDelayFrame(kDelayRE201Parameters, Count, firstgenerationdelay::kTapeEcho, Time, Sync)
{
    setApplicationOrder(kDelayRE201Order);
    start();
}

float FxDelayRE201::freeDelay(float x) const
{
    // At x = 0.5 the taper gives about 0.296, so the time is about 0.37 s where a linear knob
    // would give 0.55 s.
    return delaytime::freeSamples(0.9 * static_cast<double>(audioTaper(x)) + 0.1);
}

// The leading :: picks the free function; the bare name would find this method.
void FxDelayRE201::clearBrokenStates()
{
    ::clearBrokenStates(tone);
}

void FxDelayRE201::applyParameter(int index, float x)
{
    switch (index)
    {
    case Intensity: feedback = static_cast<float>(0.85 * static_cast<double>(x)); break;
    case Level: level = x; break;
    case Tone: tone.setLPF(6000.0f * x + 500.0f); break;
    case Time: applyTime(); break;
    case Sync: applySync(x); break;
    default: break;
    }
}
