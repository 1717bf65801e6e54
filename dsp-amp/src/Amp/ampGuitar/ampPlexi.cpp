/*
 * Takes the shared Plexi chain, which already holds the filters, curves and tone stack, and
 * attaches this head's knob rows, roles and order.
 */
#include "Amp/ampGuitar/ampPlexi.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kPlexiKnobs[ampPlexi::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.6f, law::tenths()},
};
constexpr KnobRole kPlexiRoles[ampPlexi::KnobCount] = {KnobRole::Presence, KnobRole::Bass,   KnobRole::Middle,
                                                       KnobRole::Treble,   KnobRole::Master, KnobRole::PreampVol};
// Indices into kPlexiKnobs: preamp and master, then presence, bass, middle and treble.
constexpr int kPlexiOrder[ampPlexi::KnobCount] = {5, 4, 0, 1, 2, 3};

constexpr FixedAmpModel kPlexiModel =
    guitarheads::withKnobs(guitarheads::plexiChain(), kPlexiKnobs, kPlexiRoles, ampPlexi::KnobCount, kPlexiOrder);
} // namespace

ampPlexi::ampPlexi() : FixedAmpFrame(kPlexiModel)
{
    start();
}
