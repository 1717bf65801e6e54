#include "Amp/ampGuitarTRV/ampEvhBrannTRV.h"

#include "Amp/ampGuitar/EvhHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace evhheads;
using namespace sectioned;

constexpr ParameterRow kKnobs[] = {
    {L"PreampVol", 0.6f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.3f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},
    {L"Master", 0.5f, law::tenths()},
    {L"Presence", 0.64f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    KnobRole::PreampVol,    KnobRole::Bass,         KnobRole::Middle,       KnobRole::Treble,
    KnobRole::Master,       KnobRole::Presence,     KnobRole::Switch,       KnobRole::StoredSwitch,
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {0, 4, 5, 1, 2, 3, 6, 7, 8, 9, 10};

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

constexpr FixedAmpModel kModel =
    sectionedFrom(evhBrann({}), kKnobs, kRoles, kCount, kOrder, kChain, std::size(kChain), 24.0f);
} // namespace

ampEvhBrannTRV::ampEvhBrannTRV() : FixedAmpFrame(kModel)
{
    start();
}
