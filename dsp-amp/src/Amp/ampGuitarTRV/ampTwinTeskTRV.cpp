#include "Amp/ampGuitarTRV/ampTwinTeskTRV.h"

#include "Amp/ampGuitar/TwinTeskBody.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace sectioned;
using combos::knob;

constexpr ParameterRow kKnobs[] = {
    twintesk::kKnobs[0], twintesk::kKnobs[1], twintesk::kKnobs[2], twintesk::kKnobs[3], knob(L"Knob", 0.5f),
    twintesk::kKnobs[5], kSwitchRow,          kSwitchRow,          kSwitchRow,          kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    twintesk::kRoles[0], twintesk::kRoles[1],    twintesk::kRoles[2],    twintesk::kRoles[3],    twintesk::kRoles[4],
    twintesk::kRoles[5], KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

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

constexpr FixedAmpModel kModel =
    sectionedFrom(twintesk::model(), kKnobs, kRoles, kCount, kOrder, kChain, std::size(kChain), 4.0f);
} // namespace

ampTwinTeskTRV::ampTwinTeskTRV() : FixedAmpFrame(kModel)
{
    start();
}
