#include "Amp/ampGuitar/ampLaneyGH50.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr ParameterRow kKnobs[ampLaneyGH50::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kRoles[ampLaneyGH50::KnobCount] = {KnobRole::Presence, KnobRole::Bass,      KnobRole::Middle,
                                                      KnobRole::Treble,   KnobRole::Master,    KnobRole::PreampTaper,
                                                      KnobRole::CurveSwitch};
constexpr int kOrder[ampLaneyGH50::KnobCount] = {5, 4, 0, 1, 2, 3, 6};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},   {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 1}, {StageKind::Cabinet},     {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 154.0f, 0.0f},
    {1, FilterKind::HighShelf, 2.5f, 2000.0f, 2.7f},
    {1, FilterKind::Peak, -2.95f, 470.0f, 0.67f},
    {1, FilterKind::Peak, 4.0f, 100.0f, 1.0f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampLaneyGH50::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .curves = {plexiCurve(2.51188636f, 0.123f), plexiCurve(5.01187229f, 0.12f)},     // 8 and 14 dB
    .switchedCurves = {plexiCurve(5.01187229f, 0.123f), plexiCurve(10.0f, 0.12f)}, // 14 and 20 dB
    .oversampledBlockerHz = 30.0f,                                                 // acts at 60 Hz
    .presence = {.rows = &kPresencePlexi},
    .preampTaperType = 3,
    .masterTaperType = 3,
    .dcBlockerHz = 15.0f,
    .tonestackRow = 1, // "JCM800"
    .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .cabinet = {3, 512},
    .outputGain = 1.0f,
};
} // namespace

ampLaneyGH50::ampLaneyGH50() : FixedAmpFrame(kModel)
{
    start();
}
