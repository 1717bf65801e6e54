/*
 * Builds the crunch model from the shared two-switch knob and role tables, with a 154 Hz input
 * corner, and starts the frame on it.
 */
#include "Amp/ampGuitar/ampGurusCrunch.h"

#include "Amp/ampGuitar/ChannelHeads.h"

namespace
{
constexpr auto kGurusCrunchFilters = channelheads::channelFilters(154.0f, 2.0f, 4.5f);
// The gains are 10^(dB/20), so 14 dB gives 5.01.
constexpr FixedAmpModel kGurusCrunchModel = channelheads::channelHead(
    channelheads::kTwoSwitchKnobs, channelheads::kTwoSwitchRoles, ampGurusCrunch::KnobCount, nullptr,
    channelheads::kTwoSwitchFreq, kGurusCrunchFilters, channelheads::plexiCurve(5.01187229f, 0.123f), // 14 dB
    channelheads::plexiCurve(6.30957365f, 0.12f));                                                    // 16 dB
} // namespace

ampGurusCrunch::ampGurusCrunch() : FixedAmpFrame(kGurusCrunchModel)
{
    start();
}
