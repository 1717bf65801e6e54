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
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::LowPass, 0.0f, 1920.0f, 0.68f},
    {0, FilterKind::LowShelf, -10.5f, 344.0f, 4.0f},
    {3, FilterKind::LowShelf, 15.0f, 250.0f, 4.0f, FilterWhen::Always, nullptr, ampRectifierTesk::LowShelf},
    {3, FilterKind::HighShelf, 15.0f, 2500.0f, 1.75f, FilterWhen::Always, nullptr, ampRectifierTesk::HighShelf},
    {1, FilterKind::OnePoleLowPass, 0.0f, 797.5f, 0.0f}, // between the curves: acts at 1595 Hz
    {2, FilterKind::Peak, -4.19f, 1000.0f, 0.6f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampRectifierTesk::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .betweenCurvesGroup = 1,
    .curves = {kRectifierCurves[0], kRectifierCurves[1]},
    .oversampledBlockerHz = 10.0f, // acts at 20 Hz
    .preamp = {.rows = &kRect2Gain},
    .presence = {.rows = &kPresencePlexi},
    .masterTaperType = 0,
    .tonestackRow = 3, // "Rect2"
    .power = {0.005f, 0.02f, 0.23713738f, 5.0f},
    .cabinet = {.row = 11, .taps = 512, .rateScaled = true},
};
} // namespace

ampRectifierTesk::ampRectifierTesk() : FixedAmpFrame(kModel)
{
    start();
}
