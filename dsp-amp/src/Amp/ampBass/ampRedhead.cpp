#include "Amp/ampBass/ampRedhead.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampRedhead::Knob;

constexpr ParameterRow kKnobs[ampRedhead::KnobCount] = {
    knob(L"Transency", 0.0f), knob(L"Turbo", 1.0f), knob(L"PreampVol", 0.7f), knob(L"Aural", 0.4f),
    knob(L"Bass", 0.6f),      knob(L"Mid", 0.4f),   knob(L"MidFreq", 0.4f),   knob(L"Treble", 0.6f),
};
constexpr KnobRole kRoles[ampRedhead::KnobCount] = {
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::PreampTaper,     KnobRole::PreampVol,
    KnobRole::FilterGain,   KnobRole::FilterGain,   KnobRole::FilterFrequency, KnobRole::FilterGain,
};
constexpr int kOrder[ampRedhead::KnobCount] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},   {StageKind::PreampTaper}, {StageKind::Filters, 1},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker},   {StageKind::Filters, 3},
    {StageKind::IirCabinet}, {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    blocker(0),
    switched(1, FilterKind::HighShelf, 6.0f, 1200.0f, 2.0f, K::Transency),
    switched(1, FilterKind::LowShelf, 6.0f, 200.0f, 2.0f, K::Turbo),
    band(2, 82.0f, 1.0f, K::Bass, kWideBand),
    sweptBand(2, K::Mid, kWideBand, K::MidFreq, FrequencyLaw::Sweep),
    band(2, 4500.0f, 0.5f, K::Treble, kWideBand),
    {3, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
};

// Gains low, middle, high, then corners A and B in Hz, for knob 0 .. 1.
constexpr KnobRows kAural = {
    {0.44f, 0.15f, 0.56f, 35.0f, 1280.0f}, {0.68f, 0.18f, 0.84f, 35.0f, 1200.0f}, {0.8f, 0.2f, 0.95f, 35.0f, 1161.0f},
    {0.9f, 0.15f, 0.99f, 35.0f, 1130.0f},  {0.88f, 0.03f, 0.98f, 35.0f, 1240.0f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampRedhead::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = rationalCurve(1.99526227f, 0.2f), // 6 dB
    .preamp = {.rows = &kAural},
    .iirCabinet = kRedheadCab,
    .outputGain = 2.5f,
};
} // namespace

ampRedhead::ampRedhead() : FixedAmpFrame(kModel)
{
    start();
}
