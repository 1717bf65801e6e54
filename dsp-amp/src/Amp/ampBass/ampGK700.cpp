#include "Amp/ampBass/ampGK700.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampGK700::Knob;

constexpr ParameterRow kKnobs[ampGK700::KnobCount] = {
    knob(L"Knob", 0.7f), knob(L"Knob", 0.6f), knob(L"Knob", 0.6f), knob(L"Knob", 0.6f),
    knob(L"Knob", 0.4f), knob(L"Knob", 0.4f), knob(L"Knob", 0.6f),
};
constexpr KnobRole kRoles[ampGK700::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::FilterGain, KnobRole::Presence,   KnobRole::FilterGain,
    KnobRole::FilterGain,  KnobRole::FilterGain, KnobRole::FilterGain,
};
constexpr int kOrder[ampGK700::KnobCount] = {0, 6, 4, 5, 3, 2, 1};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper},  {StageKind::Presence},  {StageKind::Filters, 1},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker}, {StageKind::Filters, 3},
    {StageKind::IirCabinet}, {StageKind::OutputGain},
};

// 0 dB at 0 down to -14 dB at 1, redesigned at once.
constexpr FilterSetting cut()
{
    FilterSetting f = {1, FilterKind::Peak, 14.0f, 1200.0f, 0.7f};
    f.gainKnob = ampGK700::Cut;
    f.gainLaw = GainLaw::Cut;
    return f;
}

constexpr auto kBands = gkBands(2, K::Bass, K::Mid700, K::Mid1000, K::Treble);
constexpr FilterSetting kFilters[] = {
    blocker(0), cut(), kBands[0], kBands[1], kBands[2], kBands[3], gkOutput(3, 0), gkOutput(3, 1), gkOutput(3, 2),
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampGK700::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = rationalCurve(3.98107171f, 0.2f), // 12 dB
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .iirCabinet = kGK800Cab,
    .outputGain = 3.5f,
};
} // namespace

ampGK700::ampGK700() : FixedAmpFrame(kModel)
{
    start();
}
