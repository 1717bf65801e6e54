/*
 * Builds a constant model with the shared channel-head builder, adds a second curve pair for the
 * Lead switch, and hands it to FixedAmpFrame before start() runs.
 */
#include "Amp/ampGuitar/ampGurusClean.h"

#include "Amp/ampGuitar/ChannelHeads.h"

namespace
{
constexpr ParameterRow kGurusCleanKnobs[ampGurusClean::KnobCount] = {
    {L"PreampVol", 0.7f, law::tenths()}, {L"Master", 0.6f, law::tenths()},    {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.4f, law::tenths()},    {L"Treble", 0.7f, law::tenths()},    {L"Lead", 1.0f, law::tenths()},
    {L"Freq", 0.0f, law::tenths()},      {L"Presence", 0.64f, law::tenths()},
};
constexpr KnobRole kGurusCleanRoles[ampGurusClean::KnobCount] = {
    KnobRole::PreampVol, KnobRole::Master,      KnobRole::Bass,   KnobRole::Middle,
    KnobRole::Treble,    KnobRole::CurveSwitch, KnobRole::Switch, KnobRole::PresenceSwitch,
};
// Indices into the knob table: Freq and Presence are applied before Lead, which comes last.
constexpr int kGurusCleanOrder[ampGurusClean::KnobCount] = {0, 1, 2, 3, 4, 6, 7, 5};

constexpr auto kGurusCleanFilters = channelheads::channelFilters(184.0f, 2.0f, 8.5f);

constexpr FixedAmpModel leadModel()
{
    // "Lead" below 0.5: both curves at 16 dB; on: 25 and 20 dB.
    FixedAmpModel m = channelheads::channelHead(kGurusCleanKnobs, kGurusCleanRoles, ampGurusClean::KnobCount,
                                                kGurusCleanOrder, ampGurusClean::Freq, kGurusCleanFilters,
                                                channelheads::plexiCurve(6.30957365f, 0.123f),
                                                channelheads::plexiCurve(6.30957365f, 0.12f));
    // Both slots are filled because the switch swaps the pair. From 16 dB the first curve gains 9
    // dB (17.78 / 6.31 = 2.82 times) and the second 4 dB. Lead's default of 1.0 selects this pair.
    m.switchedCurves[0] = channelheads::plexiCurve(17.782795f, 0.123f);
    m.switchedCurves[1] = channelheads::plexiCurve(10.0f, 0.12f);
    return m;
}
constexpr FixedAmpModel kGurusCleanModel = leadModel();
} // namespace

ampGurusClean::ampGurusClean() : FixedAmpFrame(kGurusCleanModel)
{
    start();
}
