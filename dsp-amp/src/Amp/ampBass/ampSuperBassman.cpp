#include "Amp/ampBass/ampSuperBassman.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampSuperBassman::Knob;

constexpr ParameterRow kKnobs[ampSuperBassman::KnobCount] = {
    knob(L"Knob", 0.5f), knob(L"Knob", 0.5f), knob(L"Knob", 0.6f), knob(L"Knob", 0.4f),
    knob(L"Knob", 0.4f), knob(L"Knob", 0.6f), knob(L"Knob", 0.0f),
};
constexpr KnobRole kRoles[ampSuperBassman::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::BlendTarget, KnobRole::FilterGain,   KnobRole::FilterFrequency,
    KnobRole::FilterGain,  KnobRole::FilterGain,  KnobRole::StoredSwitch,
};
constexpr int kOrder[ampSuperBassman::KnobCount] = {0, 1, 2, 4, 3, 5, 6};

// The dry copy is taken before the 588 Hz high-pass: only the curve path loses its lows.
constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},  {StageKind::DryCopy},  {StageKind::Filters, 1}, {StageKind::Curve, 0},
    {StageKind::Filters, 2},  {StageKind::Blend},    {StageKind::Filters, 3}, {StageKind::Filters, 4},
    {StageKind::PreampTaper}, {StageKind::Curve, 1}, {StageKind::DcBlocker},  {StageKind::IirCabinet},
    {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    blocker(0),
    {1, FilterKind::OnePoleHighPass, 0.0f, 588.0f, 0.0f},
    blocker(2),
    blocker(3, 50.0f),
    switched(3, FilterKind::HighShelf, 6.0f, 925.0f, 2.0f, K::Bright),
    band(4, 82.0f, 1.0f, K::Bass, kWideBand),
    sweptBand(4, K::Middle, kWideBand, K::MidFrequency, FrequencyLaw::Sweep),
    band(4, 4500.0f, 0.5f, K::Treble, kWideBand),
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampSuperBassman::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .curves = {polyCurve(1.99526227f, 0.53f), polyCurve(3.98107171f, 0.12328f)},
    // out = (1 - t) x - t y, t gliding toward the audio taper of knob 1.
    .blend = {.knob = K::Blend, .taperedTarget = true, .inverted = true},
    .iirCabinet = kSuperBassmanCab,
    .outputGain = 2.5f,
};
} // namespace

ampSuperBassman::ampSuperBassman() : FixedAmpFrame(kModel)
{
    start();
}
