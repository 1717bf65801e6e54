/*
 * Builds the model from tables: the Aural filter and volume come first, then two switched shelves,
 * three gliding bands, a push-pull stage, one output peak and a cabinet. Two knobs meet in the
 * middle band, one for its gain and one for its frequency, so either of them changes the same
 * filter.
 */
#include "Amp/ampBass/ampRedhead.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using Redhead = ampRedhead::Knob;

// Turbo starts on and Transency off, as their shelves run above 0.5.
constexpr ParameterRow kRedheadKnobs[ampRedhead::KnobCount] = {
    bass::knob(L"Transency", 0.0f), bass::knob(L"Turbo", 1.0f),  bass::knob(L"PreampVol", 0.7f),
    bass::knob(L"Aural", 0.4f),     bass::knob(L"Bass", 0.6f),   bass::knob(L"Mid", 0.4f),
    bass::knob(L"MidFreq", 0.4f),   bass::knob(L"Treble", 0.6f),
};
// Aural has the PreampVol role, which is separate from the knob called PreampVol: that one has the
// PreampTaper role and sets the volume.
constexpr KnobRole kRedheadRoles[ampRedhead::KnobCount] = {
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::PreampTaper,     KnobRole::PreampVol,
    KnobRole::FilterGain,   KnobRole::FilterGain,   KnobRole::FilterFrequency, KnobRole::FilterGain,
};
constexpr int kRedheadOrder[ampRedhead::KnobCount] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr ChainStage kRedheadChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},   {StageKind::PreampTaper}, {StageKind::Filters, 1},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker},   {StageKind::Filters, 3},
    {StageKind::IirCabinet}, {StageKind::OutputGain},
};
// The bands span 15 dB each way, so Mid at 0.4 aims for 30 x 0.4 - 15 = -3 dB. The row for the
// swept band names Mid for the gain and MidFreq for the frequency; swapping them would still
// compile.
constexpr FilterSetting kRedheadFilters[] = {
    bass::blocker(0),
    bass::switched(1, FilterKind::HighShelf, 6.0f, 1200.0f, 2.0f, Redhead::Transency),
    bass::switched(1, FilterKind::LowShelf, 6.0f, 200.0f, 2.0f, Redhead::Turbo),
    bass::band(2, 82.0f, 1.0f, Redhead::Bass, bass::kWideBand),
    bass::sweptBand(2, Redhead::Mid, bass::kWideBand, Redhead::MidFreq, FrequencyLaw::Sweep),
    bass::band(2, 4500.0f, 0.5f, Redhead::Treble, bass::kWideBand),
    {3, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
};

// Gains low, middle, high, then corners A and B in Hz, for knob 0 .. 1.
constexpr KnobRows kAural = {
    {0.44f, 0.15f, 0.56f, 35.0f, 1280.0f}, {0.68f, 0.18f, 0.84f, 35.0f, 1200.0f}, {0.8f, 0.2f, 0.95f, 35.0f, 1161.0f},
    {0.9f, 0.15f, 0.99f, 35.0f, 1130.0f},  {0.88f, 0.03f, 0.98f, 35.0f, 1240.0f},
};

// The rows in .preamp serve the PreampKnob stage, so the table and that stage belong together.
constexpr FixedAmpModel kRedheadModel = {
    .knobs = kRedheadKnobs,
    .roles = kRedheadRoles,
    .knobCount = ampRedhead::KnobCount,
    .applicationOrder = kRedheadOrder,
    .chain = kRedheadChain,
    .chainLength = std::size(kRedheadChain),
    .filters = kRedheadFilters,
    .filterCount = std::size(kRedheadFilters),
    .pushPull = bass::rationalCurve(1.99526227f, 0.2f), // 6 dB
    .preamp = {.rows = &kAural},
    .iirCabinet = bass::kRedheadCab,
    .outputGain = 2.5f,
};
} // namespace

ampRedhead::ampRedhead() : FixedAmpFrame(kRedheadModel)
{
    // Runs in the model's own constructor, after the base has received the tables.
    start();
}
