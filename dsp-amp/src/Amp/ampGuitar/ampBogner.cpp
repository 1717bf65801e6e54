/*
 * Describes a head with two oversampled curves as one constant model, with preamp rows chosen by
 * sample rate. The input loses lows and low mids before the volume knob and the curves; the
 * supply, presence, tone stack and master then act on the clipped signal, ahead of the closing
 * filters and cabinet. A switch trades both curves for others with less gain.
 */
#include "Amp/ampGuitar/ampBogner.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kBognerKnobs[ampBogner::KnobCount] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},   {L"Middle", 0.3f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},      {L"Presence", 0.5f, law::tenths()}, {L"Master", 0.7f, law::tenths()},
    {L"Knob", 0.0f, law::tenths()},
};
// CurveSwitch selects the curve pair by itself: the model names no switchIndex, and no filter here
// depends on a switch.
constexpr KnobRole kBognerRoles[ampBogner::KnobCount] = {KnobRole::PreampVol,  KnobRole::Treble,   KnobRole::Middle,
                                                         KnobRole::Bass,       KnobRole::Presence, KnobRole::Master,
                                                         KnobRole::CurveSwitch};
// Applies volume, master, presence, bass, middle, treble and then the curve switch.
constexpr int kBognerOrder[ampBogner::KnobCount] = {0, 5, 4, 3, 2, 1, 6};

constexpr ChainStage kBognerChain[] = {
    {StageKind::Filters, 0},  {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::PowerSupply}, {StageKind::Presence},   {StageKind::Tonestack},   {StageKind::Master},
    {StageKind::Filters, 2},  {StageKind::Cabinet},    {StageKind::OutputGain},
};
// The high-pass and the -6 dB cut at 430 Hz sit in group 0, ahead of the gain, so they thin what
// reaches the curves; group 2 shapes the result afterwards.
constexpr FilterSetting kBognerFilters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 157.0f, 0.0f},
    {0, FilterKind::Peak, -6.0f, 430.0f, 0.36f},
    {1, FilterKind::LowPass, 0.0f, 1250.0f, 0.7f}, // between the curves: acts at 2500 Hz
    {2, FilterKind::LowPass, 0.0f, 7000.0f, 0.7f},
    {2, FilterKind::HighShelf, 4.18f, 1520.0f, 2.0f},
    {2, FilterKind::Peak, 6.5f, 90.0f, 1.0f},
};
// The row for knob 0.75, shared by the 44.1 and 32 kHz sets, so an edit here changes both.
constexpr KnobRow kRow075 = {0.127572f, 0.129172f, 0.4f, 80.0f, 1390.0f};
// This set and the next differ only in the first argument, 0.014 against 0.0056.
constexpr guitarheads::KnobRowSet kGain44 = guitarheads::jcm800Gain(0.014f, kRow075);
constexpr guitarheads::KnobRowSet kBognerGain32 = guitarheads::jcm800Gain(0.0056f, kRow075);
// In the first row the third gain is the smallest, while in the other four it is the largest.
constexpr KnobRows kGain22 = {
    {0.1f, 0.1f, 0.020313f, 610.0f, 3240.0f},
    {0.200297f, 0.312297f, 0.960297f, 100.0f, 1980.0f},
    {0.381108f, 0.485108f, 0.981108f, 130.0f, 1400.0f},
    {0.498904f, 0.578904f, 0.986904f, 170.0f, 1190.0f},
    {0.655517f, 0.735517f, 0.991517f, 720.0f, 1250.0f},
};

// The switch takes the drive from 25 + 20 = 45 dB down to 14 + 14 = 28 dB; at its default of 0 the
// hotter pair plays. The rows are held by address, so the sets they point into must live as long
// as the model, as these namespace constants do.
constexpr FixedAmpModel kBognerModel = {
    .knobs = kBognerKnobs,
    .roles = kBognerRoles,
    .knobCount = ampBogner::KnobCount,
    .applicationOrder = kBognerOrder,
    .chain = kBognerChain,
    .chainLength = std::size(kBognerChain),
    .filters = kBognerFilters,
    .filterCount = std::size(kBognerFilters),
    .betweenCurvesGroup = 1,
    .curves = {guitarheads::plexiCurve(17.782795f, 0.123f), guitarheads::plexiCurve(10.0f, 0.12f)}, // 25 and 20 dB
    .switchedCurves = {guitarheads::plexiCurve(5.01187229f, 0.123f),
                       guitarheads::plexiCurve(5.01187229f, 0.12f)}, // 14 dB both
    .oversampledBlockerHz = 20.0f,                                   // acts at 40 Hz
    // Rates as kTableRates: 22050, 32000 Hz have rows of their own.
    .preamp = {.rows = &kGain44.rows, .rowsAtRate = {&kGain22, &kBognerGain32.rows}},
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .masterTaperType = 3,
    .dcBlockerHz = 10.0f,
    .tonestackRow = 1, // "JCM800"
    .power = {0.005f, 0.085f, 0.3548134f, 6.5f},
    .cabinet = {25, 513, true},
    .outputGain = 2.0f,
};
} // namespace

ampBogner::ampBogner() : FixedAmpFrame(kBognerModel)
{
    start();
}
