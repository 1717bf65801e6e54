/*
 * Derives a sectioned model from the EVH head at compile time and runs it in the shared frame. The
 * knob, role and order tables are widened together first, and the result then replaces the head's
 * own tables, chain and output gain.
 */
#include "Amp/ampGuitarTRV/ampEvhBrannTRV.h"

#include "Amp/ampGuitar/EvhHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
// The head's knobs and roles, the master at half.
constexpr ParameterRow kEvhBrannTRVOwn[] = {evhheads::kKnobs[0],
                                            evhheads::kKnobs[1],
                                            evhheads::kKnobs[2],
                                            evhheads::kKnobs[3],
                                            {L"Master", 0.5f, law::tenths()},
                                            evhheads::kKnobs[5],
                                            evhheads::kKnobs[6]};
// Lists exactly seven roles because withSections deduces one N from the knobs, roles and order;
// arrays of different lengths would not compile.
constexpr KnobRole kEvhBrannTRVRoles[] = {evhheads::kBrannRoles[0], evhheads::kBrannRoles[1], evhheads::kBrannRoles[2],
                                          evhheads::kBrannRoles[3], evhheads::kBrannRoles[4], evhheads::kBrannRoles[5],
                                          evhheads::kBrannRoles[6]};
// Section switches land at 7, 8 and 9 and the stored value at 10. The model points into this
// table, so it has to stay a namespace constant.
constexpr auto kEvhBrannTRVSectionedKnobs =
    sectioned::withSections(kEvhBrannTRVOwn, kEvhBrannTRVRoles, evhheads::kOrder);

// No output filters: the head's chain without its group 2.
constexpr ChainStage kEvhBrannTRVChain[] = {
    {StageKind::Filters, 0, Section::Pre},
    {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Oversampled, 0, Section::Pre},
    {StageKind::DcBlocker, 0, Section::Pre},
    {StageKind::Presence, 0, Section::Tone},
    {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Master, 0, Section::Power},
    {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::OutputGain},
};

// Whatever sectionedFrom does not overwrite still comes from evhBrann.
constexpr FixedAmpModel kEvhBrannTRVModel = sectioned::sectionedFrom(
    evhheads::evhBrann({}), kEvhBrannTRVSectionedKnobs, kEvhBrannTRVChain, std::size(kEvhBrannTRVChain), 24.0f);
} // namespace

ampEvhBrannTRV::ampEvhBrannTRV() : FixedAmpFrame(kEvhBrannTRVModel)
{
    start();
}
