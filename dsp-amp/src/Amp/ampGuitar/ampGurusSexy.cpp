#include "Amp/ampGuitar/ampGurusSexy.h"

#include "Amp/ampGuitar/ChannelHeads.h"

namespace
{
using namespace channelheads;

constexpr auto kFilters = channelFilters(54.0f, 3.0f, 4.5f);
constexpr FixedAmpModel kModel = channelHead(kTwoSwitchKnobs, kTwoSwitchRoles, ampGurusSexy::KnobCount, nullptr,
                                             kTwoSwitchFreq, kFilters, plexiCurve(3.98107171f, 0.123f), // 12 dB
                                             plexiCurve(3.98107171f, 0.12f));
} // namespace

ampGurusSexy::ampGurusSexy() : FixedAmpFrame(kModel)
{
    start();
}
