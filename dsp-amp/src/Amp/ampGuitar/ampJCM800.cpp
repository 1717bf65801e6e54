#include "Amp/ampGuitar/ampJCM800.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr ParameterRow kKnobs[ampJCM800::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.7f, law::tenths()},
    {L"Knob", 0.0f, law::tenths()},
};
constexpr KnobRole kRoles[ampJCM800::KnobCount] = {KnobRole::Presence, KnobRole::Bass,      KnobRole::Middle,
                                                   KnobRole::Treble,   KnobRole::Master,    KnobRole::PreampVol,
                                                   KnobRole::CurveSwitch};
constexpr int kOrder[ampJCM800::KnobCount] = {5, 4, 0, 1, 2, 3, 6};

constexpr FilterSetting kFilters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 184.0f, 0.0f},
    {1, FilterKind::LowShelf, -8.5f, 1100.0f, 2.0f}, // between the curves: acts at 2200 Hz
    {2, FilterKind::HighShelf, -1.44f, 2000.0f, 2.0f},
    {2, FilterKind::Peak, 7.0f, 58.0f, 6.0f},
    {2, FilterKind::Peak, 8.5f, 100.0f, 1.0f},
};
constexpr FixedAmpModel kModel = {
    .knobs = kKnobs,
    .roles = kRoles,
    .knobCount = ampJCM800::KnobCount,
    .applicationOrder = kOrder,
    .chain = kPresenceFirstChain,
    .chainLength = std::size(kPresenceFirstChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    .betweenCurvesGroup = 1,
    // 22 dB, then 14 dB or with the switch on 22 dB.
    .curves = {plexiCurve(12.5892544f, 0.123f), plexiCurve(5.01187229f, 0.12f)},
    .switchedCurves = {plexiCurve(12.5892544f, 0.123f), plexiCurve(12.5892544f, 0.12f)},
    .oversampledBlockerHz = 20.0f, // acts at 40 Hz
    .preamp = {.rows = &kJCM800Gain.rows},
    .presence = {.rows = &kPresencePlexi},
    .masterTaperType = 3,
    .dcBlockerHz = 10.0f,
    .tonestackRow = 1, // "JCM800"
    .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
    .cabinet = {20, 512},
    .outputGain = 1.0f,
};
} // namespace

ampJCM800::ampJCM800() : FixedAmpFrame(kModel)
{
    start();
}
