#include "Amp/ampBass/ampSVT.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampSVT::Knob;

constexpr ParameterRow kKnobs[ampSVT::KnobCount] = {
    knob(L"Bright ", 1.0f),   knob(L"Ultra High", 0.5f), knob(L"Mid", 0.5f),    knob(L"Ultra Lo", 0.5f),
    knob(L"PreampVol", 0.7f), knob(L"Treble", 0.6f),     knob(L"Middle", 0.4f), knob(L"Bass", 0.6f),
};
constexpr KnobRole kRoles[ampSVT::KnobCount] = {
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::FilterFrequency, KnobRole::StoredSwitch,
    KnobRole::PreampTaper,  KnobRole::FilterGain,   KnobRole::FilterGain,      KnobRole::FilterGain,
};
constexpr int kOrder[ampSVT::KnobCount] = {0, 4, 7, 6, 5, 1, 2, 3};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},   {StageKind::Filters, 1}, {StageKind::PreampTaper}, {StageKind::Filters, 2},
    {StageKind::BasePushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply}, {StageKind::Filters, 3},
    {StageKind::IirCabinet},   {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    blocker(0),
    switched(1, FilterKind::HighShelf, 9.0f, 3500.0f, 4.0f, K::Bright),
    // "Ultra Lo": below 0.5 the cut, above it the boost with its scoop, at 0.5 neither.
    switched(1, FilterKind::HighPass, 0.0f, 111.0f, 0.48f, K::UltraLo, FilterWhen::SwitchBelow),
    switched(1, FilterKind::HighPass, 0.0f, 23.3f, 0.707f, K::UltraLo),
    switched(1, FilterKind::Peak, -18.7f, 544.0f, 0.99f, K::UltraLo),
    // A low shelf: the switch lifts everything below 1 kHz.
    switched(1, FilterKind::LowShelf, 12.0f, 1000.0f, 2.0f, K::UltraHigh),
    band(2, 82.0f, 1.0f, K::Bass, kWideBand),
    sweptBand(2, K::Middle, kWideBand, K::Mid, FrequencyLaw::ThreeWay),
    band(2, 4500.0f, 0.5f, K::Treble, kWideBand),
    {3, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
    {3, FilterKind::LowPass, 0.0f, 8130.0f, 0.71f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampSVT::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = rationalCurve(4.46683598f, 0.2f), // 13 dB
    .power = kSag,
    .iirCabinet = kSVTBluelineCab,
    .outputGain = 1.5f,
};
} // namespace

ampSVT::ampSVT() : FixedAmpFrame(kModel)
{
    start();
}
