#include "Amp/ampGuitarTRV/ampTwinTeskTRV.h"

#include "Amp/ampGuitar/TwinTeskBody.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace sectioned;

// The signature's knobs, the master at half.
constexpr ParameterRow kOwn[] = {
    twintesk::kKnobs[0], twintesk::kKnobs[1],         twintesk::kKnobs[2],
    twintesk::kKnobs[3], combos::knob(L"Knob", 0.5f), twintesk::kKnobs[5],
};
constexpr auto kKnobs = withSections(kOwn, twintesk::kRoles, twintesk::kOrder);

// The pair and the master in the power section.
constexpr ChainStage kChain[] = {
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

constexpr FixedAmpModel kModel = sectionedFrom(twintesk::model(), kKnobs, kChain, std::size(kChain), 4.0f);
} // namespace

ampTwinTeskTRV::ampTwinTeskTRV() : FixedAmpFrame(kModel)
{
    start();
}
