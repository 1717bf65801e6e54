/*
 * Describes a switchless combo with three knobs as one constant model. The input goes straight to
 * the volume knob and tone stack, then through the push-pull pair, DC blocker and supply; the one
 * filter group comes late, just before the cabinet. The constructor passes the model to the base
 * class and then calls start().
 */
#include "Amp/ampGuitar/ampDrZ.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr ParameterRow kDrZKnobs[ampDrZ::KnobCount] = {
    combos::knob(L"Treble", 0.7f),
    combos::knob(L"Bass", 0.6f),
    combos::knob(L"PreampVol", 0.5f),
};
constexpr KnobRole kDrZRoles[ampDrZ::KnobCount] = {KnobRole::Treble, KnobRole::Bass, KnobRole::PreampVol};
// Applies volume, then bass, then treble, the reverse of the enum.
constexpr int kDrZOrder[ampDrZ::KnobCount] = {2, 1, 0};

constexpr ChainStage kDrZChain[] = {
    {StageKind::PreampKnob},  {StageKind::Tonestack},  {StageKind::FilteredPushPull}, {StageKind::DcBlocker},
    {StageKind::PowerSupply}, {StageKind::Filters, 0}, {StageKind::Cabinet},          {StageKind::OutputGain},
};
// All three filters follow the pair, so they colour its output without changing how hard it is
// driven.
constexpr FilterSetting kDrZFilters[] = {
    {0, FilterKind::HighShelf, 6.5f, 2000.0f, 2.7f},
    {0, FilterKind::Peak, -2.95f, 470.0f, 0.67f},
    {0, FilterKind::Peak, 8.0f, 100.0f, 1.0f},
};
// At knob 0.5 corner A lies above corner B, as stored.
constexpr KnobRows kGainDrZ = {
    {0.001f, 0.0f, 0.04f, 160.0f, 580.0f}, {0.007f, 0.0f, 0.2f, 160.0f, 580.0f}, {0.0588f, 0.4f, 0.4f, 180.0f, 90.0f},
    {0.3605f, 0.7f, 0.7f, 90.0f, 1600.0f}, {1.0f, 1.0f, 1.0f, 35.0f, 2180.0f},
};

// The 33 dB drive is 10^(33/20) = 44.67, about half the Twin's. There is no middle knob, so
// fixedMiddle feeds that input of the stack.
constexpr FixedAmpModel kDrZModel = {
    .knobs = kDrZKnobs,
    .roles = kDrZRoles,
    .knobCount = ampDrZ::KnobCount,
    .applicationOrder = kDrZOrder,
    .chain = kDrZChain,
    .chainLength = std::size(kDrZChain),
    .filters = kDrZFilters,
    .filterCount = std::size(kDrZFilters),
    .pushPull = combos::rational(44.668358f, 1.0f, 0.205f), // 33 dB
    .preamp = {.rows = &kGainDrZ},
    .dcBlockerHz = 10.0f, // 20 / the oversampling factor, yet at the base rate
    .tonestackRow = 13,   // "Route66"
    .fixedMiddle = 0.5f,
    .power = {0.005f, 0.2f, 0.23713738f, 5.5f},
    .cabinet = {18, 512},
    .outputGain = 0.3f,
};
} // namespace

ampDrZ::ampDrZ() : FixedAmpFrame(kDrZModel)
{
    start();
}
