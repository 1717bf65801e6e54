/*
 * Gives the synced tremolo frame a parameter table and a function that turns the knob into a free
 * rate.
 */
#include "Fx/Modulation/FxTremoloTremulator.h"

#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kTremoloTremulatorParameters[SyncedTremoloFrame::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF")},
};

float tremolatorRate(float x)
{
    // A tapered value of 0.5 gives 3.25 Hz.
    return static_cast<float>(5.5 * static_cast<double>(audioTaper(x)) + 0.5);
}
} // namespace

FxTremoloTremulator::FxTremoloTremulator() : SyncedTremoloFrame(kTremoloTremulatorParameters, tremolatorRate)
{
    start();
}
