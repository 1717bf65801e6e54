/*
 * Builds the model from the shared two-switch tables, with the same 12 dB gain in both curves and
 * a 54 Hz input corner, then starts the frame.
 */
#include "Amp/ampGuitar/ampGurusSexy.h"

#include "Amp/ampGuitar/ChannelHeads.h"

namespace
{
constexpr auto kGurusSexyFilters = channelheads::channelFilters(54.0f, 3.0f, 4.5f);
constexpr FixedAmpModel kGurusSexyModel = channelheads::channelHead(
    channelheads::kTwoSwitchKnobs, channelheads::kTwoSwitchRoles, ampGurusSexy::KnobCount, nullptr,
    channelheads::kTwoSwitchFreq, kGurusSexyFilters, channelheads::plexiCurve(3.98107171f, 0.123f), // 12 dB
    channelheads::plexiCurve(3.98107171f, 0.12f));
} // namespace

ampGurusSexy::ampGurusSexy() : FixedAmpFrame(kGurusSexyModel)
{
    start();
}
