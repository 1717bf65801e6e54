/*
 * Turns the JC-120 model into a sectioned one at compile time, keeping the body's knobs, roles and
 * order as they are, and starts the shared frame on it.
 */
#include "Amp/ampGuitarTRV/ampJC120OrloTRV.h"

#include "Amp/ampGuitar/Jc120Body.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
// N comes from the jc120 arrays, so a knob added there shifts the section switches along with it.
constexpr auto kJC120OrloTRVKnobs = sectioned::withSections(jc120::kKnobs, jc120::kRoles, jc120::kOrder);

// The bright shelf (group 1) runs between tone and power whatever the sections.
constexpr ChainStage kJC120OrloTRVChain[] = {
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

// sectionedFrom empties the cabinet, so 8.0 scales the bare amplifier.
constexpr FixedAmpModel kJC120OrloTRVModel = sectioned::sectionedFrom(
    jc120::model({}), kJC120OrloTRVKnobs, kJC120OrloTRVChain, std::size(kJC120OrloTRVChain), 8.0f);
} // namespace

ampJC120OrloTRV::ampJC120OrloTRV() : FixedAmpFrame(kJC120OrloTRVModel)
{
    start();
}
