/*
 * Builds the model from tables: a volume and tone stack feed a swept peak, then a curve whose
 * output is mixed with its own input, then a second curve, sag, two output filters and a cabinet.
 * Knob roles say which stage or filter a knob reaches, and the filter rows name their knobs by
 * index.
 */
#include "Amp/ampBass/ampAcoustic360.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
// Knob 5 reads as the peak's frequency; every knob is named "Knob".
constexpr ParameterRow kAcoustic360Knobs[ampAcoustic360::KnobCount] = {
    bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.5f),      bass::knob(L"Knob", 0.5f), bass::knob(L"Knob", 0.6f),
    bass::knob(L"Knob", 0.6f), {L"Knob", 0.5f, law::custom()}, bass::knob(L"Knob", 0.3f),
};
constexpr KnobRole kAcoustic360Roles[ampAcoustic360::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::CurveDrive,      KnobRole::BlendTarget, KnobRole::Treble,
    KnobRole::Bass,        KnobRole::FilterFrequency, KnobRole::FilterGain,
};
// Bass (4) is applied before Treble (3); the other knobs go in index order.
constexpr int kAcoustic360Order[ampAcoustic360::KnobCount] = {0, 1, 2, 4, 3, 5, 6};

// DryCopy has to come before curve 0, as Blend needs the undistorted input as its x. Group 2 takes
// DC out of the curve's side before the mix, and group 3 filters the mix itself.
constexpr ChainStage kAcoustic360Chain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper}, {StageKind::Tonestack},  {StageKind::Filters, 1},
    {StageKind::DryCopy},    {StageKind::Curve, 0},    {StageKind::Filters, 2}, {StageKind::Blend},
    {StageKind::Filters, 3}, {StageKind::Curve, 1},    {StageKind::DcBlocker},  {StageKind::PowerSupply},
    {StageKind::Filters, 4}, {StageKind::IirCabinet},  {StageKind::OutputGain},
};

// -12..+12 dB at 50 Hz to 2.2 kHz, redesigned at once when either knob moves.
constexpr FilterSetting sweptPeak()
{
    // The gain field holds the range, not a gain: PeakGain at 0.3 gives 24 x 0.3 - 12 = -4.8 dB.
    // The frequency stays 0 here because knob 5 supplies it.
    FilterSetting f = {1, FilterKind::Peak, bass::kNarrowBand, 0.0f, 1.0f};
    f.gainKnob = ampAcoustic360::PeakGain;
    f.freqKnob = ampAcoustic360::PeakFrequency;
    f.freqLaw = FrequencyLaw::SixPositions;
    return f;
}

constexpr FilterSetting kAcoustic360Filters[] = {
    bass::blocker(0),
    sweptPeak(),
    bass::blocker(2),
    bass::blocker(3),
    {4, FilterKind::Peak, 4.5f, 200.0f, 1.14f},
    {4, FilterKind::LowPass, 0.0f, 8130.0f, 0.71f},
};

// The stack has Treble and Bass knobs but none for the middle, hence the fixed 0.8. The second
// curve's gain is 12 dB, as much as the Drive knob can add to the first.
constexpr FixedAmpModel kAcoustic360Model = {
    .knobs = kAcoustic360Knobs,
    .roles = kAcoustic360Roles,
    .knobCount = ampAcoustic360::KnobCount,
    .applicationOrder = kAcoustic360Order,
    .chain = kAcoustic360Chain,
    .chainLength = std::size(kAcoustic360Chain),
    .filters = kAcoustic360Filters,
    .filterCount = std::size(kAcoustic360Filters),
    // The first curve's drive is 0..12 dB by knob 1.
    .curves = {bass::polyCurve(1.0f, 0.53f), bass::polyCurve(3.98107171f, 0.12328f)},
    .curveDriveDb = 12.0f,
    // out = t y - (1 - t) x, t gliding toward knob 2.
    .blend = {.knob = ampAcoustic360::Knob::Blend},
    .tonestackRow = 1, // "JCM800"
    .fixedMiddle = 0.8f,
    .power = bass::kSag,
    .iirCabinet = bass::kSuperBassmanCab,
    .outputGain = 2.5f,
};
} // namespace

ampAcoustic360::ampAcoustic360() : FixedAmpFrame(kAcoustic360Model)
{
    start();
}
