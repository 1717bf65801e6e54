#include "Amp/ampBass/ampAD200.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;

// Knob 4 is the volume before the curves, knob 0 the one after them.
constexpr ParameterRow kKnobs[ampAD200::KnobCount] = {
    knob(L"Knob", 0.6f), knob(L"Knob", 0.6f), knob(L"Knob", 0.4f), knob(L"Knob", 0.6f), knob(L"Knob", 0.7f),
};
constexpr KnobRole kRoles[ampAD200::KnobCount] = {
    KnobRole::Master, KnobRole::Treble, KnobRole::Middle, KnobRole::Bass, KnobRole::PreampTaper,
};
constexpr int kOrder[ampAD200::KnobCount] = {4, 0, 3, 2, 1};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},  {StageKind::Tonestack},  {StageKind::PreampTaper}, {StageKind::Curve, 0},
    {StageKind::Filters, 1},  {StageKind::Curve, 1},   {StageKind::DcBlocker},   {StageKind::Master},
    {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::IirCabinet},  {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    blocker(0), blocker(1), powerOutput(2, 0), powerOutput(2, 1), powerOutput(2, 2),
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampAD200::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .curves = {polyCurve(2.81838298f, 0.53f), polyCurve(5.62341309f, 0.12328f)}, // 9 and 15 dB
    .masterTaperType = 0,
    .tonestackRow = 6, // "Dlx65"
    .power = kSag,
    .iirCabinet = kSVTBluelineCab,
    .outputGain = 6.5f,
};
} // namespace

ampAD200::ampAD200() : FixedAmpFrame(kModel)
{
    start();
}
