/*
 * Builds a bass amplifier from constant tables, with a parallel path in the middle of its chain.
 * The signal is copied, one side goes through a high-pass and the first curve, and the two are
 * mixed again before the tone filters, the preamp taper and the second curve. Knob positions link
 * the tables to the enum, and group numbers link the filters to the chain.
 */
#include "Amp/ampBass/ampSuperBassman.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using SuperBassman = ampSuperBassman::Knob;

// All seven rows carry the same label, so position alone tells them apart; from the first they are
// volume, blend, bass, mid frequency, middle, treble and bright.
constexpr ParameterRow kSuperBassmanKnobs[ampSuperBassman::KnobCount] = {
    bass::knob(L"Knob", 0.5f), bass::knob(L"Knob", 0.5f), bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.4f),
    bass::knob(L"Knob", 0.4f), bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.0f),
};
constexpr KnobRole kSuperBassmanRoles[ampSuperBassman::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::BlendTarget, KnobRole::FilterGain,   KnobRole::FilterFrequency,
    KnobRole::FilterGain,  KnobRole::FilterGain,  KnobRole::StoredSwitch,
};
// Indices 4 and 3 are swapped on purpose: Middle's gain is applied before MidFrequency, both of
// which set the one swept band.
constexpr int kSuperBassmanOrder[ampSuperBassman::KnobCount] = {0, 1, 2, 4, 3, 5, 6};

// The dry copy is taken before the 588 Hz high-pass: only the curve path loses its lows.
constexpr ChainStage kSuperBassmanChain[] = {
    {StageKind::Filters, 0},  {StageKind::DryCopy},  {StageKind::Filters, 1}, {StageKind::Curve, 0},
    {StageKind::Filters, 2},  {StageKind::Blend},    {StageKind::Filters, 3}, {StageKind::Filters, 4},
    {StageKind::PreampTaper}, {StageKind::Curve, 1}, {StageKind::DcBlocker},  {StageKind::IirCabinet},
    {StageKind::OutputGain},
};
// Groups 1 and 2 sit between the dry copy and the blend, so they touch the curve path alone.
// Groups 3 and 4 follow the blend and shape the mix that drives the second curve.
constexpr FilterSetting kSuperBassmanFilters[] = {
    bass::blocker(0),
    {1, FilterKind::OnePoleHighPass, 0.0f, 588.0f, 0.0f},
    bass::blocker(2),
    bass::blocker(3, 50.0f),
    bass::switched(3, FilterKind::HighShelf, 6.0f, 925.0f, 2.0f, SuperBassman::Bright),
    bass::band(4, 82.0f, 1.0f, SuperBassman::Bass, bass::kWideBand),
    bass::sweptBand(4, SuperBassman::Middle, bass::kWideBand, SuperBassman::MidFrequency, FrequencyLaw::Sweep),
    bass::band(4, 4500.0f, 0.5f, SuperBassman::Treble, bass::kWideBand),
};

// The curve arguments 1.99526227 and 3.98107171 are 6 and 12 dB as amplitude ratios. In the blend,
// t = 0 gives x alone, t = 0.25 gives 0.75 x - 0.25 y, and t = 1 gives -y.
constexpr FixedAmpModel kSuperBassmanModel = {
    .knobs = kSuperBassmanKnobs,
    .roles = kSuperBassmanRoles,
    .knobCount = ampSuperBassman::KnobCount,
    .applicationOrder = kSuperBassmanOrder,
    .chain = kSuperBassmanChain,
    .chainLength = std::size(kSuperBassmanChain),
    .filters = kSuperBassmanFilters,
    .filterCount = std::size(kSuperBassmanFilters),
    .curves = {bass::polyCurve(1.99526227f, 0.53f), bass::polyCurve(3.98107171f, 0.12328f)},
    // out = (1 - t) x - t y, t gliding toward the audio taper of knob 1.
    .blend = {.knob = SuperBassman::Blend, .taperedTarget = true, .inverted = true},
    .iirCabinet = bass::kSuperBassmanCab,
    .outputGain = 2.5f,
};
} // namespace

ampSuperBassman::ampSuperBassman() : FixedAmpFrame(kSuperBassmanModel)
{
    start();
}
