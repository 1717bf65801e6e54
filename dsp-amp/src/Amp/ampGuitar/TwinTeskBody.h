/*
 * Assembles the constant settings of a push-pull combo at compile time. The enum gives each knob
 * its index into the parameter rows and roles, and model() joins these tables with the chain,
 * filters and scalar settings. A filter's first number is the group that a Filters stage in the
 * chain runs: group 0 before the preamp knob, group 1 between supply and cabinet.
 */
#pragma once

#include "Amp/ampGuitar/RationalCombos.h"

// The Twin signature: knobs, chain and settings, shared with its sectioned model.
namespace twintesk
{
using namespace combos;

enum Knob
{
    PreampVol,
    Bass,
    Middle,
    Treble,
    Master,
    Bright,
    KnobCount
};

inline constexpr ParameterRow kKnobs[KnobCount] = {
    knob(L"PreampVol", 0.6f), knob(L"Bass", 0.6f),  knob(L"Middle", 0.6f),
    knob(L"Treble", 0.63f),   knob(L"Knob", 0.65f), knob(L"Knob", 0.0f),
};
// The last two parameter rows share one name, so only the role at the same index tells Master from
// Bright.
inline constexpr KnobRole kRoles[KnobCount] = {KnobRole::PreampVol, KnobRole::Bass,   KnobRole::Middle,
                                               KnobRole::Treble,    KnobRole::Master, KnobRole::StoredSwitch};
inline constexpr int kOrder[KnobCount] = {0, 1, 2, 3, 4, 5};

inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Tonestack},   {StageKind::PushPull},
    {StageKind::DcBlocker},  {StageKind::Master},     {StageKind::PowerSupply}, {StageKind::Filters, 1},
    {StageKind::Cabinet},    {StageKind::OutputGain},
};
// The first two shelves have the same corner and opposite conditions on Bright, so one of them
// runs at a time: +6 dB or -3.5 dB.
inline constexpr FilterSetting kFilters[] = {
    {0, FilterKind::HighShelf, 6.0f, 2584.0f, 2.0f, FilterWhen::SwitchAbove},
    {0, FilterKind::HighShelf, -3.5f, 2584.0f, 2.0f, FilterWhen::SwitchNotAbove},
    {0, FilterKind::LowShelf, -6.5f, 84.0f, 4.0f},
    {1, FilterKind::Peak, -1.5f, 504.0f, 0.71f},
    {1, FilterKind::HighShelf, 3.1f, 3000.0f, 2.0f},
    {1, FilterKind::LowShelf, -6.5f, 135.0f, 3.0f},
};

// With the offset, the default treble of 0.63 reaches the stack as 0.73, and from 0.9 up it stays
// at 1.
constexpr FixedAmpModel model()
{
    return {
        .knobs = kKnobs,
        .roles = kRoles,
        .knobCount = KnobCount,
        .applicationOrder = kOrder,
        .switchIndex = Bright,
        .chain = kChain,
        .chainLength = std::size(kChain),
        .filters = kFilters,
        .filterCount = std::size(kFilters),
        .pushPull = kTwinPair,
        .preamp = {.rows = &kTwin65Vol},
        .masterTaperType = 0,
        .tonestackRow = 6,   // "Dlx65"
        .trebleOffset = 0.1, // the stack sees the treble a tenth up, at most 1
        .power = kTwinSag,
        .cabinet = {.row = 32, .taps = 512, .rateScaled = true},
        .outputGain = 0.3f,
    };
}
} // namespace twintesk
