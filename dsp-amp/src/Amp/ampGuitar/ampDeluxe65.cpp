/*
 * Describes a combo with three tone and volume knobs and a bright switch as one constant model.
 * The input passes a DC blocker and one of two shelves, then the volume, tone stack and push-pull
 * pair, before the supply, a high-pass, the cabinet and the output gain. The volume knob has a
 * second use as the middle input of the stack.
 */
#include "Amp/ampGuitar/ampDeluxe65.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr ParameterRow kDeluxe65Knobs[ampDeluxe65::KnobCount] = {
    combos::knob(L"PreampVol", 0.6f),
    combos::knob(L"Treble", 0.7f),
    combos::knob(L"Bass", 0.4f),
    combos::knob(L"Knob", 0.0f),
};
constexpr KnobRole kDeluxe65Roles[ampDeluxe65::KnobCount] = {KnobRole::PreampVol, KnobRole::Treble, KnobRole::Bass,
                                                             KnobRole::StoredSwitch};
// Volume must come before treble and bass, because applying those makes the stack read it; placed
// last, the stack would keep an earlier volume as its middle.
constexpr int kDeluxe65Order[ampDeluxe65::KnobCount] = {0, 1, 2, 3};

constexpr ChainStage kDeluxe65Chain[] = {
    {StageKind::Filters, 0},       {StageKind::PreampKnob}, {StageKind::Tonestack},
    {StageKind::FilteredPushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 1},       {StageKind::Cabinet},    {StageKind::OutputGain},
};
// The two shelves differ only in sign, so the bright switch swings the top by 7 dB and neither
// position is flat.
constexpr FilterSetting kDeluxe65Filters[] = {
    {0, FilterKind::DcBlocker, 0.0f, 20.0f, 0.0f},
    {0, FilterKind::HighShelf, 3.5f, 3184.0f, 2.0f, FilterWhen::SwitchAbove},
    {0, FilterKind::HighShelf, -3.5f, 3184.0f, 2.0f, FilterWhen::SwitchNotAbove},
    {1, FilterKind::HighPass, 0.0f, 65.8f, 0.7f},
};
// The Twin's rows, softer at the top.
constexpr KnobRows kDeluxe65Vol = {
    combos::kTwin65Vol[0],
    combos::kTwin65Vol[1],
    combos::kTwin65Vol[2],
    combos::kTwin65Vol[3],
    {0.4887274f, 0.5587274f, 0.5587274f, 110.0f, 3000.0f},
};

// Moving the volume from 0.6 to 0.9 leaves the stack's middle at 0.6 until treble, bass or the
// rate changes. The drive is 5 dB above the Twin's 39 dB. Four of the preamp rows are the Twin's
// own, so editing those changes both amps.
constexpr FixedAmpModel kDeluxe65Model = {
    .knobs = kDeluxe65Knobs,
    .roles = kDeluxe65Roles,
    .knobCount = ampDeluxe65::KnobCount,
    .applicationOrder = kDeluxe65Order,
    .switchIndex = ampDeluxe65::Bright,
    .chain = kDeluxe65Chain,
    .chainLength = std::size(kDeluxe65Chain),
    .filters = kDeluxe65Filters,
    .filterCount = std::size(kDeluxe65Filters),
    .pushPull = combos::rational(158.48932f, 1.0f, 0.205f), // 44 dB
    .preamp = {.rows = &kDeluxe65Vol},
    .tonestackRow = 6, // "Dlx65"
    // No middle knob: the stack takes the preamp volume, read only when
    // treble, bass or the rate changes.
    .stackMiddle = KnobRole::PreampVol,
    .power = {0.005f, 0.02f, 0.24266101f, 4.5f},
    .cabinet = {33, 512},
    .outputGain = 0.25f,
};
} // namespace

ampDeluxe65::ampDeluxe65() : FixedAmpFrame(kDeluxe65Model)
{
    start();
}
