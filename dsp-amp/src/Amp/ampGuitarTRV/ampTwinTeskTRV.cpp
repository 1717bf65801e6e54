/*
 * Converts the Twin signature to a sectioned model at compile time: one knob default changes, the
 * switches are appended, and the chain and gain are replaced before the shared frame starts on the
 * result.
 */
#include "Amp/ampGuitarTRV/ampTwinTeskTRV.h"

#include "Amp/ampGuitar/TwinTeskBody.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
// The signature's knobs, the master at half.
constexpr ParameterRow kTwinTeskTRVOwn[] = {
    twintesk::kKnobs[0], twintesk::kKnobs[1],         twintesk::kKnobs[2],
    twintesk::kKnobs[3], combos::knob(L"Knob", 0.5f), twintesk::kKnobs[5],
};
// Replacing row 4 in place keeps the signature's roles and order valid, since both go by position.
// The section switches come at 6, 7 and 8, the stored value at 9.
constexpr auto kTwinTeskTRVKnobs = sectioned::withSections(kTwinTeskTRVOwn, twintesk::kRoles, twintesk::kOrder);

// The pair and the master in the power section.
constexpr ChainStage kTwinTeskTRVChain[] = {
    {StageKind::Filters, 0, Section::Pre},
    {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::PushPull, 0, Section::Power},
    {StageKind::DcBlocker, 0, Section::Power},
    {StageKind::Master, 0, Section::Power},
    {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 1, Section::Power},
    {StageKind::OutputGain},
};

constexpr FixedAmpModel kTwinTeskTRVModel = sectioned::sectionedFrom(
    twintesk::model(), kTwinTeskTRVKnobs, kTwinTeskTRVChain, std::size(kTwinTeskTRVChain), 4.0f);
} // namespace

ampTwinTeskTRV::ampTwinTeskTRV() : FixedAmpFrame(kTwinTeskTRVModel)
{
    start();
}
