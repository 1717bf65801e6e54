/*
 * Builds the model from tables: volume, two gliding tone bands, a switchable distortion stage,
 * sag, one output peak and a cabinet. The Channel knob is stored as a switch and picks which
 * curves the ChannelCurves stage runs, so both sets are given in the model.
 */
#include "Amp/ampBass/ampB15.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
constexpr ParameterRow kB15Knobs[ampB15::KnobCount] = {
    bass::knob(L"PreampVol", 0.7f),
    bass::knob(L"Treble", 0.6f),
    bass::knob(L"Bass", 0.6f),
    bass::knob(L"Channel", 1.0f),
};
constexpr KnobRole kB15Roles[ampB15::KnobCount] = {
    KnobRole::PreampTaper,
    KnobRole::FilterGain,
    KnobRole::FilterGain,
    KnobRole::StoredSwitch,
};
// Volume first, then Bass, Treble and the channel switch.
constexpr int kB15Order[ampB15::KnobCount] = {0, 2, 1, 3};

// The DC blocker follows the curves directly, since the unequal push-pull halves can leave an
// offset that should not reach the sag stage.
constexpr ChainStage kB15Chain[] = {
    {StageKind::Filters, 0},    {StageKind::PreampTaper}, {StageKind::Filters, 1},
    {StageKind::ChannelCurves}, {StageKind::DcBlocker},   {StageKind::PowerSupply},
    {StageKind::Filters, 2},    {StageKind::IirCabinet},  {StageKind::OutputGain},
};
// A band's last argument is its range in dB: at the default of 0.6 a knob aims for 24 x 0.6 - 12 =
// +2.4 dB.
constexpr FilterSetting kB15Filters[] = {
    bass::blocker(0),
    bass::band(1, 82.0f, 1.0f, ampB15::Knob::Bass, bass::kNarrowBand),
    bass::band(1, 4000.0f, 0.5f, ampB15::Knob::Treble, bass::kNarrowBand),
    {2, FilterKind::Peak, 3.5f, 200.0f, 1.1f},
};

// switchIndex must name the knob whose role is StoredSwitch, here Channel.
constexpr FixedAmpModel kB15Model = {
    .knobs = kB15Knobs,
    .roles = kB15Roles,
    .knobCount = ampB15::KnobCount,
    .applicationOrder = kB15Order,
    .switchIndex = ampB15::Knob::Channel,
    .chain = kB15Chain,
    .chainLength = std::size(kB15Chain),
    .filters = kB15Filters,
    .filterCount = std::size(kB15Filters),
    // Channel 1, at twice the rate: 3 and 12 dB with a blocker between them
    // designed at 20 Hz for the base rate, so acting at 40 Hz.
    .curves = {bass::polyCurve(1.41253757f, 0.53f), bass::polyCurve(3.98107171f, 0.12328f)},
    .oversampledBlockerHz = 20.0f,
    // Channel 2: a pair of 18 and 20 dB halves, so not odd-symmetric.
    .pushPull = bass::rationalCurve(7.94328213f, 0.205f),
    .pushPullInverted = bass::rationalCurve(10.0f, 0.205f),
    .preampTaperType = 1,
    .power = bass::kSag,
    .iirCabinet = &kIIRCabB15,
    .outputGain = 1.0f,
};
} // namespace

ampB15::ampB15() : FixedAmpFrame(kB15Model)
{
    start();
}
