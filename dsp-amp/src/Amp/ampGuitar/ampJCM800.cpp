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

// 22 dB, then 14 dB or with the switch on 22 dB.
constexpr FixedAmpModel jcm800()
{
    FixedAmpModel m = withKnobs(jcm800Voicing(kPresenceFirstChain, std::size(kPresenceFirstChain), kFilters,
                                              std::size(kFilters), plexiCurve(12.5892544f, 0.123f),
                                              plexiCurve(5.01187229f, 0.12f), 1.0f),
                                kKnobs, kRoles, ampJCM800::KnobCount, kOrder);
    m.switchedCurves[0] = plexiCurve(12.5892544f, 0.123f);
    m.switchedCurves[1] = plexiCurve(12.5892544f, 0.12f);
    return m;
}
constexpr FixedAmpModel kModel = jcm800();
} // namespace

ampJCM800::ampJCM800() : FixedAmpFrame(kModel)
{
    start();
}
