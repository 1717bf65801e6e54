/*
 * Configures the shared synced tremolo frame with its own knob rows and free-rate law, calling
 * start() once the text flag is set.
 */
#include "ORBA/Modulation/FxDemeterTremulatorTremolo.h"

namespace
{
constexpr ParameterRow kDemeterTremulatorTremoloParameters[SyncedTremoloFrame::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
};

// A straight line: x = 0.4 gives 4.9 * 0.4 + 0.1 = 2.06 Hz.
float demeterRate(float x)
{
    return static_cast<float>(4.9 * static_cast<double>(x) + 0.1);
}
} // namespace

FxDemeterTremulatorTremolo::FxDemeterTremulatorTremolo()
    : SyncedTremoloFrame(kDemeterTremulatorTremoloParameters, demeterRate)
{
    valueTextFollowsRows = true;
    start();
}

IFxCommon::TypeAndValueList FxDemeterTremulatorTremolo::getParameterTypeAndValueList(int index)
{
    if (index == Sync)
        return {1, {0.0f, 1.0f}};
    return SyncedTremoloFrame::getParameterTypeAndValueList(index);
}
