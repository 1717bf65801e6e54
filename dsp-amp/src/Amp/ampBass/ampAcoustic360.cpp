#include "Amp/ampBass/ampAcoustic360.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampAcoustic360::Knob;

// Knob 5 reads as the peak's frequency; every knob is named "Knob".
constexpr ParameterRow kKnobs[ampAcoustic360::KnobCount] = {
    knob(L"Knob", 0.6f), knob(L"Knob", 0.5f), knob(L"Knob", 0.5f),
    knob(L"Knob", 0.6f), knob(L"Knob", 0.6f), {L"Knob", 0.5f, law::custom()},
    knob(L"Knob", 0.3f),
};
constexpr KnobRole kRoles[ampAcoustic360::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::CurveDrive,      KnobRole::BlendTarget, KnobRole::Treble,
    KnobRole::Bass,        KnobRole::FilterFrequency, KnobRole::FilterGain,
};
constexpr int kOrder[ampAcoustic360::KnobCount] = {0, 1, 2, 4, 3, 5, 6};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper}, {StageKind::Tonestack},  {StageKind::Filters, 1},
    {StageKind::DryCopy},    {StageKind::Curve, 0},    {StageKind::Filters, 2}, {StageKind::Blend},
    {StageKind::Filters, 3}, {StageKind::Curve, 1},    {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 4}, {StageKind::IirCabinet},  {StageKind::OutputGain},
};

// -12..+12 dB at 50 Hz to 2.2 kHz, redesigned at once when either knob moves.
constexpr FilterSetting sweptPeak()
{
    FilterSetting f = {1, FilterKind::Peak, kNarrowBand, 0.0f, 1.0f};
    f.gainKnob = ampAcoustic360::PeakGain;
    f.freqKnob = ampAcoustic360::PeakFrequency;
    f.freqLaw = FrequencyLaw::SixPositions;
    return f;
}

constexpr FilterSetting kFilters[] = {
    blocker(0),
    sweptPeak(),
    blocker(2),
    blocker(3),
    {4, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
    {4, FilterKind::LowPass, 0.0f, 8130.0f, 0.71f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampAcoustic360::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    // The first curve's drive is 0..12 dB by knob 1.
    .curves = {polyCurve(1.0f, 0.53f), polyCurve(3.98107171f, 0.12328f)},
    .curveDriveDb = 12.0f,
    // out = t y - (1 - t) x, t gliding toward knob 2.
    .blend = {.knob = K::Blend},
    .tonestackRow = 1, // "JCM800"
    .fixedMiddle = 0.8f,
    .power = kSag,
    .iirCabinet = kSuperBassmanCab,
    .outputGain = 2.5f,
};
} // namespace

ampAcoustic360::ampAcoustic360() : FixedAmpFrame(kModel)
{
    start();
}
