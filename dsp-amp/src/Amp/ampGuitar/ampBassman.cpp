/*
 * Describes a combo without a master knob as one constant model. The input is blocked for DC,
 * scaled by the volume knob, optionally darkened, and shaped by the tone stack and presence before
 * it drives the push-pull pair. The supply, filter group 2, cabinet and output gain follow. The
 * constructor passes the model to the base class and then calls start().
 */
#include "Amp/ampGuitar/ampBassman.h"

#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr ParameterRow kBassmanKnobs[ampBassman::KnobCount] = {
    combos::knob(L"Knob", 1.0f), combos::knob(L"Presence", 0.4f), combos::knob(L"Middle", 0.8f),
    combos::knob(L"Bass", 0.6f), combos::knob(L"Treble", 0.6f),   combos::knob(L"PreampVol", 0.7f),
};
constexpr KnobRole kBassmanRoles[ampBassman::KnobCount] = {KnobRole::StoredSwitch, KnobRole::Presence,
                                                           KnobRole::Middle,       KnobRole::Bass,
                                                           KnobRole::Treble,       KnobRole::PreampVol};
// Applies the bright switch first, then volume, presence, bass, middle and treble.
constexpr int kBassmanOrder[ampBassman::KnobCount] = {0, 5, 1, 3, 2, 4};

// Tone stack and presence come before the pair, so they change how hard each band drives it as
// well as the final balance.
constexpr ChainStage kBassmanChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},       {StageKind::Filters, 1}, {StageKind::Tonestack},
    {StageKind::Presence},   {StageKind::FilteredPushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},          {StageKind::OutputGain},
};
// The bright knob defaults to 1, so the low-pass starts out of the path; at 0.99 it is already
// back in.
constexpr FilterSetting kBassmanFilters[] = {
    {0, FilterKind::DcBlocker, 0.0f, 20.0f, 0.0f},
    // Out only with the bright knob at 1; its state stands while out.
    {1, FilterKind::OnePoleLowPass, 0.0f, 2084.0f, 0.0f, FilterWhen::SwitchOff},
    {2, FilterKind::Peak, 5.5f, 100.0f, 0.96f},
    {2, FilterKind::Peak, -4.67f, 202.0f, 2.03f},
    {2, FilterKind::HighShelf, 4.18f, 2700.0f, 2.0f},
};
constexpr KnobRows kGainBassmanBright = {
    {0.0005f, 0.002f, 0.002f, 500.0f, 3020.0f},
    {0.0159621f, 0.011567f, 0.087387f, 990.0f, 4400.0f},
    {0.0890392f, 0.0710819f, 0.5379732f, 1750.0f, 6200.0f},
    {0.2611755f, 0.2492039f, 0.668209f, 840.0f, 5360.0f},
    {0.999f, 0.999f, 0.999f, 100.0f, 3010.0f},
};

// The 45 dB drive is 10^(45/20) = 177.83. The two cabinet lengths last about equally long: 347
// taps at 44100 Hz are 7.87 ms and 250 at 32000 Hz are 7.81 ms. Output gain is doubled at 32000
// Hz, so length and level belong together as a set for each rate.
constexpr FixedAmpModel kBassmanModel = {
    .knobs = kBassmanKnobs,
    .roles = kBassmanRoles,
    .knobCount = ampBassman::KnobCount,
    .applicationOrder = kBassmanOrder,
    .switchIndex = ampBassman::Bright,
    .switched = {.rule = SwitchThreshold::TruncatesToOne},
    .chain = kBassmanChain,
    .chainLength = std::size(kBassmanChain),
    .filters = kBassmanFilters,
    .filterCount = std::size(kBassmanFilters),
    .pushPull = combos::rational(177.82794f, 0.5f, 0.479f), // 45 dB, half level
    .preamp = {.rows = &kGainBassmanBright},
    .presence = {.rows = &combos::kPresnBassman},
    .tonestackRow = 0, // "Bassman59"
    .power = {0.001f, 0.133f, 0.4466836f, 4.0f},
    // Cabinet and level are set at 44100 and 32000 Hz only; created at any
    // other rate the model takes the 44.1 kHz ones.
    .cabinet = {.row = 19, .taps = 347, .onlyAtOwnRates = true, .tapsAt32000 = 250},
    .outputGain = 0.1f,
    .outputGainAt32000 = 0.2f,
};
} // namespace

ampBassman::ampBassman() : FixedAmpFrame(kBassmanModel)
{
    start();
}
