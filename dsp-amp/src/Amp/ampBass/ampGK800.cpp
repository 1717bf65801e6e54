#include "Amp/ampBass/ampGK800.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampGK800::Knob;

// The contour switch has no name of its own.
constexpr ParameterRow kKnobs[ampGK800::KnobCount] = {
    knob(L"Volume", 0.7f), knob(L"Treble", 0.6f), knob(L"HiMiddle", 0.4f),  knob(L"LoMiddle", 0.4f),
    knob(L"Bass", 0.6f),   knob(L"LoCut", 0.0f),  knob(L"HiBoostSW", 0.0f), knob(L"Knob", 1.0f),
};
constexpr KnobRole kRoles[ampGK800::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::FilterGain,   KnobRole::FilterGain,   KnobRole::FilterGain,
    KnobRole::FilterGain,  KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[ampGK800::KnobCount] = {0, 4, 2, 3, 1, 5, 6, 7};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::Filters, 1},   {StageKind::PreampTaper},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker},
    {StageKind::Filters, 3}, {StageKind::IirCabinet},   {StageKind::OutputGain},
};
// "HiMiddle" drives the 700 Hz band, "LoMiddle" the 1000 Hz one.
constexpr auto kBands = gkBands(2, K::Bass, K::HiMiddle, K::LoMiddle, K::Treble);
constexpr FilterSetting kFilters[] = {
    blocker(0),
    switched(1, FilterKind::HighPass, 0.0f, 55.0f, 0.25f, K::LoCut),
    switched(1, FilterKind::Peak, -11.0f, 600.0f, 0.6f, K::Contour),
    switched(1, FilterKind::Peak, 2.5f, 50.0f, 0.277f, K::Contour),
    switched(1, FilterKind::Peak, 3.0f, 6400.0f, 0.399f, K::Contour),
    switched(1, FilterKind::HighShelf, 6.0f, 1200.0f, 2.0f, K::HiBoostSW),
    kBands[0],
    kBands[1],
    kBands[2],
    kBands[3],
    gkOutput(3, 0),
    gkOutput(3, 1),
    gkOutput(3, 2),
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampGK800::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = rationalCurve(1.0f, 0.2f),
    .iirCabinet = kGK800Cab,
    .outputGain = 3.0f,
};
} // namespace

ampGK800::ampGK800() : FixedAmpFrame(kModel)
{
    start();
}
