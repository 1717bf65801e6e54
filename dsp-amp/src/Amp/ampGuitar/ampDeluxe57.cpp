/*
 * Describes a combo with two channels and no volume knob as one constant model. The input shelf
 * feeds the tone stack first; a switched gain and low-pass then set channel 1 apart before the two
 * curves, one polynomial and one rational. The DC blocker, supply, closing filters, cabinet and
 * output gain finish the path.
 */
#include "Amp/ampGuitar/ampDeluxe57.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr ParameterRow kDeluxe57Knobs[ampDeluxe57::KnobCount] = {
    combos::knob(L"Channel", 0.0f),
    combos::knob(L"Treble", 0.65f),
    combos::knob(L"Middle", 0.5f),
    combos::knob(L"Knob", 0.5f),
};
constexpr KnobRole kDeluxe57Roles[ampDeluxe57::KnobCount] = {KnobRole::Channel, KnobRole::Treble, KnobRole::Middle,
                                                             KnobRole::ChannelMiddle};
// The channel comes last, after both middle knobs it chooses between and the treble have been
// applied.
constexpr int kDeluxe57Order[ampDeluxe57::KnobCount] = {3, 2, 1, 0};

// The gain change sits ahead of the curves, so channel 1 also drives them less instead of only
// sounding quieter.
constexpr ChainStage kDeluxe57Chain[] = {
    {StageKind::Filters, 0},       {StageKind::Tonestack},  {StageKind::SwitchedGain}, {StageKind::Filters, 1},
    {StageKind::PolyThenRational}, {StageKind::DcBlocker},  {StageKind::PowerSupply},  {StageKind::Filters, 2},
    {StageKind::Cabinet},          {StageKind::OutputGain},
};
constexpr FilterSetting kDeluxe57Filters[] = {
    {0, FilterKind::LowShelf, -7.38f, 130.0f, 4.0f},
    // Channel 1 only; its state stands on channel 0.
    {1, FilterKind::LowPass, 0.0f, 3500.0f, 0.7f, FilterWhen::SwitchOn},
    {2, FilterKind::LowShelf, -3.33f, 198.0f, 0.7f},
    {2, FilterKind::Peak, -3.1f, 409.0f, 0.52f},
    {2, FilterKind::HighShelf, 4.67f, 3000.0f, 2.0f},
};

// The quartic's coefficients run from the constant term up. Its slope is zero at both limits,
// where it reads about 0.961 at -0.61768 and -1.0 at 0.83328, so holding the input there adds no
// corner; new coefficients need matching limits. The rational curve with bias 0.452 rests at about
// -0.51 for silence, which is why a blocker must follow it.
constexpr FixedAmpModel kDeluxe57Model = {
    .knobs = kDeluxe57Knobs,
    .roles = kDeluxe57Roles,
    .knobCount = ampDeluxe57::KnobCount,
    .applicationOrder = kDeluxe57Order,
    .switchIndex = ampDeluxe57::Channel,
    // The channel counts as 1 only at exactly 1 (held to 0..1, so truncation tests that).
    .switched = {.rule = SwitchThreshold::TruncatesToOne},
    .chain = kDeluxe57Chain,
    .chainLength = std::size(kDeluxe57Chain),
    .filters = kDeluxe57Filters,
    .filterCount = std::size(kDeluxe57Filters),
    // 3.8 dB into the Plexi's quartic; then one rational curve, whose resting
    // output the base-rate blocker removes.
    .curves = {{1.5488166f,
                1.0f,
                0.17808f,
                -0.61768f,
                0.83328f,
                {0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f, 1.0662631f}}},
    .blockerPole = 0.997f,
    .pushPull = combos::rational(5.432503f, 1.0f, 0.452f), // 14.7 dB
    .tonestackRow = 5,                                     // "Dlx57"
    .fixedBass = 0.5f,
    .power = {0.001f, 0.151f, 0.31622776f, 4.5f},
    .cabinet = {27, 512},
    .fixedGain = 0.5f, // channel 1
    .outputGain = 0.707f,
};
} // namespace

ampDeluxe57::ampDeluxe57() : FixedAmpFrame(kDeluxe57Model)
{
    start();
}
