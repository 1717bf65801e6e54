#include "Amp/ampBass/ampPoweramp.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using namespace bass;
using K = ampPoweramp::Knob;

constexpr ParameterRow kKnobs[ampPoweramp::KnobCount] = {
    knob(L"PreampVol", 0.7f), knob(L"Presence", 0.4f), knob(L"Bass", 0.6f),
    knob(L"Middle", 0.4f),    knob(L"Treble", 0.6f),
};
constexpr KnobRole kRoles[ampPoweramp::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::Presence, KnobRole::FilterGain, KnobRole::FilterGain, KnobRole::FilterGain,
};
constexpr int kOrder[ampPoweramp::KnobCount] = {0, 1, 2, 3, 4};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},   {StageKind::Filters, 1}, {StageKind::Presence},    {StageKind::PreampTaper},
    {StageKind::BasePushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply}, {StageKind::Filters, 2},
    {StageKind::Cabinet},      {StageKind::OutputGain},
};

// A plain peak, redesigned at once when its knob moves: no glide.
constexpr FilterSetting peak(float hz, int gain)
{
    FilterSetting f = {1, FilterKind::Peak, kWideBand, hz, 1.0f};
    f.gainKnob = gain;
    return f;
}

constexpr FilterSetting kFilters[] = {
    blocker(0),        peak(82.0f, K::Bass), peak(700.0f, K::Middle), peak(4500.0f, K::Treble),
    powerOutput(2, 0), powerOutput(2, 1),    powerOutput(2, 2),
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampPoweramp::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .pushPull = rationalCurve(1.99526227f, 0.2f), // 6 dB
    .presence = {.rows = &combos::kPresnBassman},
    .power = kSag,
    // The 8x10 response; at 22050 Hz the row holds fewer taps and runs those.
    .cabinet = {.row = 22, .taps = 512},
    .outputGain = 2.0f,
};
} // namespace

ampPoweramp::ampPoweramp() : FixedAmpFrame(kModel)
{
    start();
}
