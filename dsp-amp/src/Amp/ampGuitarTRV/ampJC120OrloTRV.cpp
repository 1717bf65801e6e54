#include "Amp/ampGuitarTRV/ampJC120OrloTRV.h"

#include "Amp/ampGuitar/Jc120Body.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace sectioned;

constexpr ParameterRow kKnobs[] = {
    jc120::kKnobs[0], jc120::kKnobs[1], jc120::kKnobs[2], jc120::kKnobs[3], jc120::kKnobs[4],
    kSwitchRow,       kSwitchRow,       kSwitchRow,       kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    jc120::kRoles[0],       jc120::kRoles[1],       jc120::kRoles[2],       jc120::kRoles[3],       jc120::kRoles[4],
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {1, 0, 4, 3, 2, 5, 6, 7, 8};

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

constexpr FixedAmpModel kModel =
    sectionedFrom(jc120::model({}), kKnobs, kRoles, kCount, kOrder, kChain, std::size(kChain), 8.0f);
} // namespace

ampJC120OrloTRV::ampJC120OrloTRV() : FixedAmpFrame(kModel)
{
    start();
}
