/*
 * Describes the head as constant tables and hands them to FixedAmpFrame, which runs them. The
 * signal takes the stages in chain order, and a Filters stage names the group of filters that runs
 * there. The Bright knob is a stored value that the group 1 filters look at to decide which of
 * them runs. The constructor calls start() once the base holds the model.
 */
#include "Amp/ampGuitar/ampHiwatt103.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kHiwatt103Knobs[ampHiwatt103::KnobCount] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Treble", 0.7f, law::tenths()},
    {L"Middle", 0.4f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"Presence", 0.64f, law::tenths()},
    {L"Bright", 0.0f, law::tenths()},
};
constexpr KnobRole kHiwatt103Roles[ampHiwatt103::KnobCount] = {
    KnobRole::PreampVol, KnobRole::Bass,     KnobRole::Treble,      KnobRole::Middle,
    KnobRole::Master,    KnobRole::Presence, KnobRole::StoredSwitch};
// Indices into kHiwatt103Knobs: preamp, master, presence, bass, middle, treble, then Bright.
constexpr int kHiwatt103Order[ampHiwatt103::KnobCount] = {0, 4, 5, 1, 3, 2, 6};

constexpr ChainStage kHiwatt103Chain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},  {StageKind::Filters, 1}, {StageKind::Oversampled},
    {StageKind::DcBlocker},  {StageKind::FixedGain},   {StageKind::Presence},   {StageKind::Tonestack},
    {StageKind::Master},     {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::Cabinet},
};
// The first number is the group a chain stage refers to. Groups 0 and 1 work ahead of the curves,
// group 2 after the power supply. The 2300 Hz low-pass runs at Bright's default of 0.0, and still
// at exactly 0.5.
constexpr FilterSetting kHiwatt103Filters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 194.0f, 0.0f},
    {0, FilterKind::OnePoleLowPass, 0.0f, 3800.0f, 0.0f},
    // "Bright": two filters, each keeping its state while the other runs.
    {1, FilterKind::HighShelf, 6.0f, 3500.0f, 4.0f, FilterWhen::SwitchAbove},
    {1, FilterKind::LowPass, 0.0f, 2300.0f, 0.7f, FilterWhen::SwitchNotAbove},
    {2, FilterKind::LowShelf, 5.0f, 180.0f, 3.0f},
};
constexpr KnobRows kHiwatt103Gain = {
    {0.0004f, 0.003f, 0.005f, 90.0f, 3010.0f}, {0.015f, 0.024f, 0.024f, 80.0f, 3020.0f},
    {0.119f, 0.14f, 0.14f, 60.0f, 3060.0f},    {0.48f, 0.52f, 0.52f, 70.0f, 710.0f},
    {0.98f, 0.98f, 0.99f, 35.0f, 3220.0f},
};

// switchIndex ties the FilterWhen conditions to the Bright knob. The tables are held by address,
// so they must outlive the amp.
constexpr FixedAmpModel kHiwatt103Model = {
    .knobs = kHiwatt103Knobs,
    .roles = kHiwatt103Roles,
    .knobCount = ampHiwatt103::KnobCount,
    .applicationOrder = kHiwatt103Order,
    .switchIndex = ampHiwatt103::Bright,
    .chain = kHiwatt103Chain,
    .chainLength = std::size(kHiwatt103Chain),
    .filters = kHiwatt103Filters,
    .filterCount = std::size(kHiwatt103Filters),
    .curves = {guitarheads::plexiCurve(3.98107171f, 0.123f), guitarheads::plexiCurve(3.98107171f, 0.12f)}, // 12 dB both
    .oversampledBlockerHz = 20.0f, // acts at 40 Hz
    .preamp = {.rows = &kHiwatt103Gain},
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .masterTaperType = 3,
    .dcBlockerHz = 10.0f,
    .tonestackRow = 11, // "DR103"
    .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .cabinet = {39, 512},
    .fixedGain = 3.0f, // before the presence knob; nothing after the cabinet
};
} // namespace

ampHiwatt103::ampHiwatt103() : FixedAmpFrame(kHiwatt103Model)
{
    start();
}
