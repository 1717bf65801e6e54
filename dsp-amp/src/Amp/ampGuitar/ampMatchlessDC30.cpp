/*
 * Describes the combo in constant tables that FixedAmpFrame runs in chain order. The signal meets
 * no filter until after the power supply, and presence follows the master instead of preceding the
 * tone stack. The stack takes its middle from the preamp volume, which makes the order of knob
 * changes matter to the sound.
 */
#include "Amp/ampGuitar/ampMatchlessDC30.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kMatchlessDC30Knobs[ampMatchlessDC30::KnobCount] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Treble", 0.7f, law::tenths()},
    {L"Presence", 0.1f, law::tenths()},  {L"Master", 0.6f, law::tenths()},
};
constexpr KnobRole kMatchlessDC30Roles[ampMatchlessDC30::KnobCount] = {
    KnobRole::PreampVol, KnobRole::Bass, KnobRole::Treble, KnobRole::Presence, KnobRole::Master};
// PreampVol has to come before Bass and Treble, because the tone stack reads it as its middle when
// either of those two is applied. With the preamp last, the stack would be left with an earlier
// volume.
constexpr int kMatchlessDC30Order[ampMatchlessDC30::KnobCount] = {0, 4, 3, 1, 2};

constexpr ChainStage kMatchlessDC30Chain[] = {
    {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},   {StageKind::Tonestack},
    {StageKind::Master},     {StageKind::Presence},    {StageKind::PowerSupply}, {StageKind::Filters, 2},
    {StageKind::Cabinet},    {StageKind::OutputGain},
};
// These are all in group 2, the one group the chain names, and run between the power supply and
// the cabinet.
constexpr FilterSetting kMatchlessDC30Filters[] = {
    {2, FilterKind::HighShelf, 6.5f, 2000.0f, 2.7f},
    {2, FilterKind::Peak, -2.95f, 470.0f, 0.67f},
    {2, FilterKind::Peak, 3.0f, 100.0f, 1.0f},
};

constexpr KnobRows kMatchlessDC30Gain = {
    {0.0f, 0.007f, 0.01f, 2110.0f, 3100.0f},
    {0.004f, 0.017659f, 0.113659f, 400.0f, 4880.0f},
    {0.004f, 0.085914f, 0.473914f, 450.0f, 5180.0f},
    {0.014338f, 0.466338f, 0.838338f, 640.0f, 4490.0f},
    {0.0f, 1.0f, 1.0f, 620.0f, 2000.0f},
};
// The presence table at 32000 Hz holds the 44.1 kHz numbers, so its corners
// lie at 32000 / 44100 of the rows'.
constexpr KnobTable kPresence32 = {
    {0.69329345f, 0.5812935f, 0.5772936f, 0.016951777f, 0.124099299f},
    {0.69400895f, 0.5220091f, 0.5180091f, 0.0239299238f, 0.120347448f},
    {0.69485044f, 0.39485073f, 0.38685074f, 0.0391079821f, 0.180832103f},
    {0.999999f, 0.58338785f, 0.20338826f, 0.0049742423f, 0.0766865313f},
    {0.69171715f, 0.4437174f, 0.0f, 0.0793137848f, 0.0923383385f},
};

// The second slot of tablesAtRate carries the 32000 Hz presence table. A corner of 2000 Hz in the
// rows then lies at 2000 x 32000 / 44100 = 1451 Hz. The null slot supplies no table.
constexpr FixedAmpModel kMatchlessDC30Model = {
    .knobs = kMatchlessDC30Knobs,
    .roles = kMatchlessDC30Roles,
    .knobCount = ampMatchlessDC30::KnobCount,
    .applicationOrder = kMatchlessDC30Order,
    .chain = kMatchlessDC30Chain,
    .chainLength = std::size(kMatchlessDC30Chain),
    .filters = kMatchlessDC30Filters,
    .filterCount = std::size(kMatchlessDC30Filters),
    .curves = {guitarheads::plexiCurve(1.58489323f, 0.53f),
               guitarheads::plexiCurve(5.01187229f, 0.12328f)}, // 4 and 14 dB
    .oversampledBlockerHz = 20.0f,                              // acts at 40 Hz
    .preamp = {.rows = &kMatchlessDC30Gain},
    .presence = {.rows = &guitarheads::kCutAC30, .tablesAtRate = {nullptr, &kPresence32}},
    .masterTaperType = 3,
    .dcBlockerHz = 10.0f,
    .tonestackRow = 10, // "DC30"
    .stackMiddle = KnobRole::PreampVol,
    .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .cabinet = {38, 512},
    .outputGain = 2.0f,
};
} // namespace

ampMatchlessDC30::ampMatchlessDC30() : FixedAmpFrame(kMatchlessDC30Model)
{
    start();
}
