/*
 * Describes the head in constant tables and starts FixedAmpFrame on them. The signal is filtered,
 * scaled by the preamp taper and shaped by the two curves, then goes through presence, tone stack,
 * master and power supply to the cabinet. The switch chooses between two curve pairs and touches
 * no filter.
 */
#include "Amp/ampGuitar/ampLaneyGH50.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kLaneyGH50Knobs[ampLaneyGH50::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
// With the PreampTaper role the model sets preampTaperType and needs no preamp rows.
constexpr KnobRole kLaneyGH50Roles[ampLaneyGH50::KnobCount] = {
    KnobRole::Presence, KnobRole::Bass,        KnobRole::Middle,     KnobRole::Treble,
    KnobRole::Master,   KnobRole::PreampTaper, KnobRole::CurveSwitch};
constexpr int kLaneyGH50Order[ampLaneyGH50::KnobCount] = {5, 4, 0, 1, 2, 3, 6};

constexpr ChainStage kLaneyGH50Chain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},   {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 1}, {StageKind::Cabinet},     {StageKind::OutputGain},
};
// Group 0 runs at the input and group 1 after the power supply; no group sits between the curves.
constexpr FilterSetting kLaneyGH50Filters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 154.0f, 0.0f},
    {1, FilterKind::HighShelf, 2.5f, 2000.0f, 2.7f},
    {1, FilterKind::Peak, -2.95f, 470.0f, 0.67f},
    {1, FilterKind::Peak, 4.0f, 100.0f, 1.0f},
};

constexpr FixedAmpModel kLaneyGH50Model = {
    .knobs = kLaneyGH50Knobs,
    .roles = kLaneyGH50Roles,
    .knobCount = ampLaneyGH50::KnobCount,
    .applicationOrder = kLaneyGH50Order,
    .chain = kLaneyGH50Chain,
    .chainLength = std::size(kLaneyGH50Chain),
    .filters = kLaneyGH50Filters,
    .filterCount = std::size(kLaneyGH50Filters),
    .curves = {guitarheads::plexiCurve(2.51188636f, 0.123f),
               guitarheads::plexiCurve(5.01187229f, 0.12f)}, // 8 and 14 dB
    .switchedCurves = {guitarheads::plexiCurve(5.01187229f, 0.123f),
                       guitarheads::plexiCurve(10.0f, 0.12f)}, // 14 and 20 dB
    .oversampledBlockerHz = 30.0f,                             // acts at 60 Hz
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .preampTaperType = 3,
    .masterTaperType = 3,
    .dcBlockerHz = 15.0f,
    .tonestackRow = 1, // "JCM800"
    .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .cabinet = {3, 512},
    .outputGain = 1.0f,
};
} // namespace

ampLaneyGH50::ampLaneyGH50() : FixedAmpFrame(kLaneyGH50Model)
{
    start();
}
