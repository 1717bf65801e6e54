#include "Amp/ampGuitarTRV/ampJC120OrloTRV.h"

#include "Amp/ampGuitar/Jc120Body.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace sectioned;

constexpr auto kKnobs = withSections(jc120::kKnobs, jc120::kRoles, jc120::kOrder);

// The bright shelf (group 1) runs between tone and power whatever the sections.
constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0, Section::Pre},
    {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Filters, 1},
    {StageKind::FilteredPushPull, 0, Section::Power},
    {StageKind::DcBlocker, 0, Section::Power},
    {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 2, Section::Power},
    {StageKind::OutputGain},
};

constexpr FixedAmpModel kModel = sectionedFrom(jc120::model({}), kKnobs, kChain, std::size(kChain), 8.0f);
} // namespace

ampJC120OrloTRV::ampJC120OrloTRV() : FixedAmpFrame(kModel)
{
    start();
}
