/*
 * Describes the combo in constant tables and starts FixedAmpFrame on them. The tone stack shapes
 * the signal before the push-pull pair, and the DC blocker, power supply, output filters and
 * cabinet follow. The chain has no Oversampled stage, so the model sets a push-pull pair instead
 * of curves.
 */
#include "Amp/ampGuitar/ampTwin.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr ParameterRow kTwinKnobs[ampTwin::KnobCount] = {
    combos::knob(L"PreampVol", 0.6f), combos::knob(L"Treble", 0.63f), combos::knob(L"Middle", 0.6f),
    combos::knob(L"Bass", 0.6f),      combos::knob(L"Knob", 1.0f),
};
constexpr KnobRole kTwinRoles[ampTwin::KnobCount] = {KnobRole::PreampVol, KnobRole::Treble, KnobRole::Middle,
                                                     KnobRole::Bass, KnobRole::StoredSwitch};
// Indices into kTwinKnobs: preamp, bass, middle, treble, then Bright.
constexpr int kTwinOrder[ampTwin::KnobCount] = {0, 3, 2, 1, 4};

constexpr ChainStage kTwinChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Tonestack},
    {StageKind::PushPull},   {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 1}, {StageKind::Cabinet},    {StageKind::OutputGain},
};
constexpr FilterSetting kTwinFilters[] = {
    {0, FilterKind::HighShelf, 1.5f, 3184.0f, 2.0f, FilterWhen::SwitchAbove},
    {0, FilterKind::HighShelf, -3.5f, 3184.0f, 2.0f, FilterWhen::SwitchNotAbove},
    {0, FilterKind::LowShelf, -6.5f, 84.0f, 4.0f},
    {1, FilterKind::Peak, -1.5f, 504.0f, 0.71f},
    {1, FilterKind::HighShelf, 3.1f, 3000.0f, 2.0f},
    {1, FilterKind::HighPass, 0.0f, 95.0f, 0.7f},
};

// switchIndex tells the conditional shelves which knob to compare.
constexpr FixedAmpModel kTwinModel = {
    .knobs = kTwinKnobs,
    .roles = kTwinRoles,
    .knobCount = ampTwin::KnobCount,
    .applicationOrder = kTwinOrder,
    .switchIndex = ampTwin::Bright,
    .chain = kTwinChain,
    .chainLength = std::size(kTwinChain),
    .filters = kTwinFilters,
    .filterCount = std::size(kTwinFilters),
    .pushPull = combos::kTwinPair,
    .preamp = {.rows = &combos::kTwin65Vol},
    .tonestackRow = 6, // "Dlx65"
    .power = combos::kTwinSag,
    .cabinet = {30, 512},
    .outputGain = 0.3f,
};
} // namespace

ampTwin::ampTwin() : FixedAmpFrame(kTwinModel)
{
    start();
}
