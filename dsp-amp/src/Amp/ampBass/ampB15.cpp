#include "Amp/ampBass/ampB15.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampB15::Knob;

constexpr ParameterRow kKnobs[ampB15::KnobCount] = {
    knob(L"PreampVol", 0.7f),
    knob(L"Treble", 0.6f),
    knob(L"Bass", 0.6f),
    knob(L"Channel", 1.0f),
};
constexpr KnobRole kRoles[ampB15::KnobCount] = {
    KnobRole::PreampTaper,
    KnobRole::FilterGain,
    KnobRole::FilterGain,
    KnobRole::StoredSwitch,
};
constexpr int kOrder[ampB15::KnobCount] = {0, 2, 1, 3};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},    {StageKind::PreampTaper}, {StageKind::Filters, 1},
    {StageKind::ChannelCurves}, {StageKind::DcBlocker},   {StageKind::PowerSupply},
    {StageKind::Filters, 2},    {StageKind::IirCabinet},  {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    blocker(0),
    band(1, 82.0f, 1.0f, K::Bass, kNarrowBand),
    band(1, 4000.0f, 0.5f, K::Treble, kNarrowBand),
    {2, FilterKind::Peak, 3.5f, 200.0f, 1.1f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampB15::KnobCount,
    .applicationOrder = kOrder,
    .switchIndex = K::Channel,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    // Channel 1, at twice the rate: 3 and 12 dB with a blocker between them
    // designed at 20 Hz for the base rate, so acting at 40 Hz.
    .curves = {polyCurve(1.41253757f, 0.53f), polyCurve(3.98107171f, 0.12328f)},
    .oversampledBlockerHz = 20.0f,
    // Channel 2: a pair of 18 and 20 dB halves, so not odd-symmetric.
    .pushPull = rationalCurve(7.94328213f, 0.205f),
    .pushPullInverted = rationalCurve(10.0f, 0.205f),
    .preampTaperType = 1,
    .power = kSag,
    .iirCabinet = &kIIRCabB15,
    .outputGain = 1.0f,
};
} // namespace

ampB15::ampB15() : FixedAmpFrame(kModel)
{
    start();
}
