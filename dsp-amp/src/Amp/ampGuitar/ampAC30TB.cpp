/*
 * Describes a combo with two preamp curves and a boost switch as one constant model, which the
 * constructor hands to the base class before calling start(). The signal passes the volume knob,
 * an input shelf, the oversampled curves, the tone stack, master and presence, then the supply,
 * cabinet and output gain. The tables are tied together by knob index and by filter group.
 */
#include "Amp/ampGuitar/ampAC30TB.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kAC30TBKnobs[ampAC30TB::KnobCount] = {
    {L"PreampVol", 0.55f, law::tenths()}, {L"Treble", 0.65f, law::tenths()}, {L"Bass", 0.45f, law::tenths()},
    {L"Presence", 0.05f, law::tenths()},  {L"Master", 0.7f, law::tenths()},  {L"Boost Swtich", 1.0f, law::tenths()},
};
constexpr KnobRole kAC30TBRoles[ampAC30TB::KnobCount] = {KnobRole::PreampVol, KnobRole::Treble, KnobRole::Bass,
                                                         KnobRole::Presence,  KnobRole::Master, KnobRole::Switch};
// Applies volume, master, presence, bass, treble and then the boost; the numbers index the enum,
// not the chain.
constexpr int kAC30TBOrder[ampAC30TB::KnobCount] = {0, 4, 3, 2, 1, 5};

// Filter group 1 has no stage of its own here: betweenCurvesGroup places it inside the Oversampled
// stage.
constexpr ChainStage kAC30TBChain[] = {
    {StageKind::PreampKnob}, {StageKind::Filters, 0}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Tonestack},  {StageKind::Master},     {StageKind::Presence},    {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};
// The boost's input shelf and its inner shelf; off, the other inner shelf runs.
// The inner shelves are designed at 3184 / 2 Hz and act at 3184 Hz.
constexpr FilterSetting kAC30TBFilters[] = {
    {0, FilterKind::LowShelf, -6.0f, 500.0f, 4.0f, FilterWhen::SwitchOn},
    {1, FilterKind::HighShelf, 3.5f, 1592.0f, 2.0f, FilterWhen::SwitchOn},
    {1, FilterKind::HighShelf, -6.5f, 1592.0f, 2.0f, FilterWhen::SwitchOff},
    {2, FilterKind::Peak, -3.33f, 500.0f, 0.42f},
    {2, FilterKind::HighShelf, 8.18f, 3000.0f, 2.0f},
    {2, FilterKind::Peak, 2.86f, 100.0f, 0.7f},
};

// Each row holds three gains and two corners in Hz, from knob 0 at the top to knob 1 at the
// bottom. In the first row the third gain is five times the others; in the last all three are
// equal.
constexpr KnobRows kAC30TBGain = {
    {0.003f, 0.003f, 0.015f, 300.0f, 3200.0f},
    {0.009671493f, 0.008538621f, 0.0345947f, 1900.0f, 4790.0f},
    {0.042489212f, 0.039090592f, 0.17163675f, 1650.0f, 6800.0f},
    {0.2453199f, 0.24154367f, 0.4435727f, 2120.0f, 6330.0f},
    {0.9949609f, 0.9949609f, 0.9949609f, 35.0f, 3200.0f},
};

// The switch value is truncated, so 0.99 counts as off and the default of 1.0 starts with the
// boost on. Flipping it moves the inner shelf from -6.5 to +3.5 dB, a 10 dB swing.
constexpr FixedAmpModel kAC30TBModel = {
    .knobs = kAC30TBKnobs,
    .roles = kAC30TBRoles,
    .knobCount = ampAC30TB::KnobCount,
    .applicationOrder = kAC30TBOrder,
    .switchIndex = ampAC30TB::Boost,
    .switched = {.rule = SwitchThreshold::TruncatesToOne},
    .chain = kAC30TBChain,
    .chainLength = std::size(kAC30TBChain),
    .filters = kAC30TBFilters,
    .filterCount = std::size(kAC30TBFilters),
    .betweenCurvesGroup = 1,
    .curves = {guitarheads::plexiCurve(3.98107171f, 0.53f),
               guitarheads::plexiCurve(7.07945776f, 0.12328f)}, // 12 and 17 dB
    .blockerPole = 0.997f,
    .preamp = {.rows = &kAC30TBGain},
    .presence = {.rows = &guitarheads::kCutAC30},
    .masterTaperType = 0,
    .tonestackRow = 4, // "AC30TB"; no middle knob: the stack's middle stays at 0.5
    .power = {0.001f, 0.02f, 0.1428894f, 4.5f},
    .cabinet = {18, 512},
    .outputGain = 3.0f,
};
} // namespace

ampAC30TB::ampAC30TB() : FixedAmpFrame(kAC30TBModel)
{
    start();
}
