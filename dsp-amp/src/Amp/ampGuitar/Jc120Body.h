/*
 * Holds everything two combo models have in common as constant tables, and model() joins them to
 * the cabinet its caller supplies. The signal passes the preamp knob and tone stack before the
 * bright filter and the push-pull pair, so all of these affect how hard the pair is driven. Enum
 * values index the knob and role tables and also select the switch.
 */
#pragma once

#include "Amp/ampGuitar/RationalCombos.h"

// Both JC-120 models: one body, two cabinets. The bright filter runs only with
// "Bright" at exactly 1 (the knob is held to 0..1, so truncation tests that).
namespace jc120
{
enum Knob
{
    // Passed to the model as switchIndex, so it must remain the index of the bright knob's row.
    Bright,
    PreampVol,
    Treble,
    Middle,
    Bass,
    KnobCount
};

inline constexpr ParameterRow kKnobs[KnobCount] = {
    combos::knob(L"Bright", 0.0f), combos::knob(L"PreampVol", 0.6f), combos::knob(L"Treble", 0.4f),
    combos::knob(L"Middle", 0.8f), combos::knob(L"Bass", 0.6f),
};
inline constexpr KnobRole kRoles[KnobCount] = {KnobRole::StoredSwitch, KnobRole::PreampVol, KnobRole::Treble,
                                               KnobRole::Middle, KnobRole::Bass};
// Preamp volume comes first, then Bright, then the tone knobs from bass up to treble.
inline constexpr int kOrder[KnobCount] = {1, 0, 4, 3, 2};

inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},       {StageKind::PreampKnob}, {StageKind::Tonestack},   {StageKind::Filters, 1},
    {StageKind::FilteredPushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply}, {StageKind::Filters, 2},
    {StageKind::Cabinet},          {StageKind::OutputGain},
};
// Group 1 holds only the bright shelf, which keeps the switch from affecting the input and output
// filters.
inline constexpr FilterSetting kFilters[] = {
    {0, FilterKind::DcBlocker, 0.0f, 20.0f, 0.0f},
    {0, FilterKind::LowShelf, -15.0f, 560.0f, 2.0f},
    {1, FilterKind::HighShelf, 6.0f, 1500.0f, 2.0f, FilterWhen::SwitchOn},
    {2, FilterKind::Peak, -0.95f, 504.0f, 0.71f},
    {2, FilterKind::HighShelf, 0.2f, 2700.0f, 2.0f},
    {2, FilterKind::HighPass, 0.0f, 94.0f, 1.2f},
};
// The first row keeps some gain in each band (0.048, 0.040845, 0.322845), so knob 0 is quiet, not
// silent. In the last row all three gains are 0.908182, leaving no tilt between the bands.
inline constexpr KnobRows kVolJC120 = {
    {0.048f, 0.040845f, 0.322845f, 310.0f, 5790.0f},     {0.100734f, 0.088734f, 0.624734f, 1170.0f, 5800.0f},
    {0.272041f, 0.260041f, 0.872041f, 1640.0f, 4480.0f}, {0.581764f, 0.569764f, 0.897764f, 1460.0f, 4260.0f},
    {0.908182f, 0.908182f, 0.908182f, 110.0f, 3000.0f},
};

// Under TruncatesToOne a Bright value of 0.99 becomes 0 and leaves the shelf out; only 1.0 brings
// it in. There is no master or presence knob, and the chain has no stage for either.
constexpr FixedAmpModel model(CabinetSetting cabinet)
{
    return {
        .knobs = kKnobs,
        .roles = kRoles,
        .knobCount = KnobCount,
        .applicationOrder = kOrder,
        .switchIndex = Bright,
        .switched = {.rule = SwitchThreshold::TruncatesToOne},
        .chain = kChain,
        .chainLength = std::size(kChain),
        .filters = kFilters,
        .filterCount = std::size(kFilters),
        .pushPull = combos::rational(3.9810717f, 1.0f, 0.1369f), // 12 dB: a solid-state pair
        .preamp = {.rows = &kVolJC120},
        .tonestackRow = 6, // "Dlx65"
        .power = {0.05f, 0.15f, 0.4466836f, 3.0f},
        .cabinet = cabinet,
        .outputGain = 0.9f,
    };
}
} // namespace jc120
