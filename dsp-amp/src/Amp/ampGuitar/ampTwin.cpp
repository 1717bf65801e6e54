#include "Amp/ampGuitar/ampTwin.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
using namespace combos;

constexpr ParameterRow kKnobs[ampTwin::KnobCount] = {
    knob(L"PreampVol", 0.6f), knob(L"Treble", 0.63f), knob(L"Middle", 0.6f), knob(L"Bass", 0.6f), knob(L"Knob", 1.0f),
};
constexpr KnobRole kRoles[ampTwin::KnobCount] = {KnobRole::PreampVol, KnobRole::Treble, KnobRole::Middle,
                                                 KnobRole::Bass, KnobRole::StoredSwitch};
constexpr int kOrder[ampTwin::KnobCount] = {0, 3, 2, 1, 4};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Tonestack},
    {StageKind::PushPull},   {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 1}, {StageKind::Cabinet},    {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::HighShelf, 1.5f, 3184.0f, 2.0f, FilterWhen::SwitchAbove},
    {0, FilterKind::HighShelf, -3.5f, 3184.0f, 2.0f, FilterWhen::SwitchNotAbove},
    {0, FilterKind::LowShelf, -6.5f, 84.0f, 4.0f},
    {1, FilterKind::Peak, -1.5f, 504.0f, 0.71f},
    {1, FilterKind::HighShelf, 3.1f, 3000.0f, 2.0f},
    {1, FilterKind::HighPass, 0.0f, 95.0f, 0.7f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampTwin::KnobCount,
    .applicationOrder = kOrder,
    .switchIndex = ampTwin::Bright,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = kTwinPair,
    .preamp = {.rows = &kTwin65Vol},
    .tonestackRow = 6, // "Dlx65"
    .power = kTwinSag,
    .cabinet = {30, 512},
    .outputGain = 0.3f,
};
} // namespace

ampTwin::ampTwin() : FixedAmpFrame(kModel)
{
    start();
}
