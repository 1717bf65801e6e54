#include "Amp/ampGuitar/ampRectifierTesk.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr ParameterRow kKnobs[ampRectifierTesk::KnobCount] = {
    {L"Master", 0.6f, law::tenths()}, {L"Presence", 0.7f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.3f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},   {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 0.4f, law::tenths()},   {L"Knob", 0.6f, law::tenths()},
};
constexpr KnobRole kRoles[ampRectifierTesk::KnobCount] = {
    KnobRole::Master, KnobRole::Presence,  KnobRole::Bass,       KnobRole::Middle,
    KnobRole::Treble, KnobRole::PreampVol, KnobRole::FilterGain, KnobRole::FilterGain,
};
constexpr int kOrder[ampRectifierTesk::KnobCount] = {5, 0, 1, 2, 3, 4, 6, 7};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Filters, 3}, {StageKind::Oversampled},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},     {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},
};
// The shelving knobs run from -15 dB at 0 to +15 dB at 1, flat at 0.5.
constexpr std::array<FilterSetting, 6> kFilters = {{
    {0, FilterKind::LowPass, 0.0f, 1920.0f, 0.68f},
    {0, FilterKind::LowShelf, -10.5f, 344.0f, 4.0f},
    {3, FilterKind::LowShelf, 15.0f, 250.0f, 4.0f, FilterWhen::Always, nullptr, ampRectifierTesk::LowShelf},
    {3, FilterKind::HighShelf, 15.0f, 2500.0f, 1.75f, FilterWhen::Always, nullptr, ampRectifierTesk::HighShelf},
    {1, FilterKind::OnePoleLowPass, 0.0f, 797.5f, 0.0f}, // between the curves: acts at 1595 Hz
    {2, FilterKind::Peak, -4.19f, 1000.0f, 0.6f},
}};

// The Rectifier's curves, rows, stack and sag over its own chain and cabinet.
constexpr FixedAmpModel tesk()
{
    FixedAmpModel m = withKnobs(rectifierChain(kFilters), kKnobs, kRoles, ampRectifierTesk::KnobCount, kOrder);
    m.chain = kChain;
    m.chainLength = std::size(kChain);
    m.cabinet = {.row = 11, .taps = 512, .rateScaled = true};
    return m;
}
constexpr FixedAmpModel kModel = tesk();
} // namespace

ampRectifierTesk::ampRectifierTesk() : FixedAmpFrame(kModel)
{
    start();
}
