/*
 * Describes one bass amplifier as constant tables and hands them to FixedAmpFrame through a single
 * model. The knob, role and order tables share the Knob numbering, while the chain and the filters
 * meet through group numbers: a Filters stage runs the entries whose first field matches its own.
 * The model holds pointers to these tables, so they must stay at namespace scope, where they
 * outlive the constructor.
 */
#include "Amp/ampBass/ampSVT.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using SVT = ampSVT::Knob;

// Rows follow the enum. Bright starts at 1.0 with its shelf in; Ultra High and Ultra Lo start at
// 0.5, where none of their filters run.
constexpr ParameterRow kSVTKnobs[ampSVT::KnobCount] = {
    bass::knob(L"Bright ", 1.0f),  bass::knob(L"Ultra High", 0.5f), bass::knob(L"Mid", 0.5f),
    bass::knob(L"Ultra Lo", 0.5f), bass::knob(L"PreampVol", 0.7f),  bass::knob(L"Treble", 0.6f),
    bass::knob(L"Middle", 0.4f),   bass::knob(L"Bass", 0.6f),
};
// Parallel to the knob table: a knob moved in the enum must move here too, or it drives another
// knob's target.
constexpr KnobRole kSVTRoles[ampSVT::KnobCount] = {
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::FilterFrequency, KnobRole::StoredSwitch,
    KnobRole::PreampTaper,  KnobRole::FilterGain,   KnobRole::FilterGain,      KnobRole::FilterGain,
};
// Knob indices, each exactly once. The swept band's gain (6, Middle) is applied before its
// frequency (2, Mid).
constexpr int kSVTOrder[ampSVT::KnobCount] = {0, 4, 7, 6, 5, 1, 2, 3};

// Groups 1 and 2 lie ahead of the push-pull pair, so the switches and tone bands change what
// drives it; group 3 shapes its output just before the cabinet.
constexpr ChainStage kSVTChain[] = {
    {StageKind::Filters, 0},   {StageKind::Filters, 1}, {StageKind::PreampTaper}, {StageKind::Filters, 2},
    {StageKind::BasePushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply}, {StageKind::Filters, 3},
    {StageKind::IirCabinet},   {StageKind::OutputGain},
};
constexpr FilterSetting kSVTFilters[] = {
    bass::blocker(0),
    bass::switched(1, FilterKind::HighShelf, 9.0f, 3500.0f, 4.0f, SVT::Bright),
    // "Ultra Lo": below 0.5 the cut, above it the boost with its scoop, at 0.5 neither.
    bass::switched(1, FilterKind::HighPass, 0.0f, 111.0f, 0.48f, SVT::UltraLo, FilterWhen::SwitchBelow),
    bass::switched(1, FilterKind::HighPass, 0.0f, 23.3f, 0.707f, SVT::UltraLo),
    bass::switched(1, FilterKind::Peak, -18.7f, 544.0f, 0.99f, SVT::UltraLo),
    // A low shelf: the switch lifts everything below 1 kHz.
    bass::switched(1, FilterKind::LowShelf, 12.0f, 1000.0f, 2.0f, SVT::UltraHigh),
    bass::band(2, 82.0f, 1.0f, SVT::Bass, bass::kWideBand),
    bass::sweptBand(2, SVT::Middle, bass::kWideBand, SVT::Mid, FrequencyLaw::ThreeWay),
    bass::band(2, 4500.0f, 0.5f, SVT::Treble, bass::kWideBand),
    {3, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
    {3, FilterKind::LowPass, 0.0f, 8130.0f, 0.71f},
};

constexpr FixedAmpModel kSVTModel = {
    .knobs = kSVTKnobs,
    .roles = kSVTRoles,
    .knobCount = ampSVT::KnobCount,
    .applicationOrder = kSVTOrder,
    .chain = kSVTChain,
    .chainLength = std::size(kSVTChain),
    .filters = kSVTFilters,
    .filterCount = std::size(kSVTFilters),
    .pushPull = bass::rationalCurve(4.46683598f, 0.2f), // 13 dB
    .power = bass::kSag,
    .iirCabinet = bass::kSVTBluelineCab,
    .outputGain = 1.5f,
};
} // namespace

ampSVT::ampSVT() : FixedAmpFrame(kSVTModel)
{
    start();
}
