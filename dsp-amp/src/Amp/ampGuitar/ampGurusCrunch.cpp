#include "Amp/ampGuitar/ampGurusCrunch.h"

#include "Amp/ampGuitar/ChannelHeads.h"

namespace
{
using namespace channelheads;

constexpr auto kFilters = channelFilters(154.0f, 2.0f, 4.5f);
constexpr FixedAmpModel kModel = channelHead(kTwoSwitchKnobs, kTwoSwitchRoles, ampGurusCrunch::KnobCount, nullptr,
                                             kTwoSwitchFreq, kFilters, plexiCurve(5.01187229f, 0.123f), // 14 dB
                                             plexiCurve(6.30957365f, 0.12f));                             // 16 dB
} // namespace

ampGurusCrunch::ampGurusCrunch() : FixedAmpFrame(kModel)
{
    start();
}
