#include "Amp/ampGuitarTRV/ampRectifierTeskTRV.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace guitarheads;
using namespace sectioned;

constexpr ParameterRow kKnobs[] = {
    {L"Master", 0.5f, law::tenths()},
    {L"Presence", 0.7f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.3f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},
    {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 0.4f, law::tenths()},
    {L"Knob", 0.6f, law::tenths()},
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    KnobRole::Master,       KnobRole::Presence,     KnobRole::Bass,         KnobRole::Middle,
    KnobRole::Treble,       KnobRole::PreampVol,    KnobRole::FilterGain,   KnobRole::FilterGain,
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

// No DC blocker after the curves.
constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0, Section::Pre},   {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Filters, 3, Section::Pre},   {StageKind::Oversampled, 0, Section::Pre},
    {StageKind::Presence, 0, Section::Tone}, {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Master, 0, Section::Power},  {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 2, Section::Power}, {StageKind::OutputGain},
};

constexpr FixedAmpModel kModel = sectionedFrom(tesk(kKnobs, kRoles, kCount, kOrder), kKnobs, kRoles, kCount, kOrder,
                                               kChain, std::size(kChain), 6.0f);
} // namespace

ampRectifierTeskTRV::ampRectifierTeskTRV() : FixedAmpFrame(kModel)
{
    start();
}
