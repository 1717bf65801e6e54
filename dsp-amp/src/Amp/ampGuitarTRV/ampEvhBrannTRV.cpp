#include "Amp/ampGuitarTRV/ampEvhBrannTRV.h"

#include "Amp/ampGuitar/EvhHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace evhheads;
using namespace sectioned;

// The head's knobs and roles, the master at half.
constexpr ParameterRow kOwn[] = {kKnobs[0], kKnobs[1], kKnobs[2], kKnobs[3], {L"Master", 0.5f, law::tenths()},
                                 kKnobs[5], kKnobs[6]};
constexpr KnobRole kRoles[] = {kBrannRoles[0], kBrannRoles[1], kBrannRoles[2], kBrannRoles[3],
                               kBrannRoles[4], kBrannRoles[5], kBrannRoles[6]};
constexpr auto kSectionedKnobs = withSections(kOwn, kRoles, kOrder);

// No output filters: the head's chain without its group 2.
constexpr ChainStage kChain[] = {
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

constexpr FixedAmpModel kModel = sectionedFrom(evhBrann({}), kSectionedKnobs, kChain, std::size(kChain), 24.0f);
} // namespace

ampEvhBrannTRV::ampEvhBrannTRV() : FixedAmpFrame(kModel)
{
    start();
}
