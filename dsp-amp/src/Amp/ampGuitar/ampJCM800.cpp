/*
 * Takes the shared JCM800 voicing, attaches this head's knobs and filters, and adds a second curve
 * pair for the switch. The result is worked out at compile time as one constant model. The
 * constructor passes it to FixedAmpFrame, then calls start().
 */
#include "Amp/ampGuitar/ampJCM800.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kJCM800Knobs[ampJCM800::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.7f, law::tenths()},
    {L"Knob", 0.0f, law::tenths()},
};
constexpr KnobRole kJCM800Roles[ampJCM800::KnobCount] = {KnobRole::Presence,   KnobRole::Bass,   KnobRole::Middle,
                                                         KnobRole::Treble,     KnobRole::Master, KnobRole::PreampVol,
                                                         KnobRole::CurveSwitch};
// Indices into the knob table: preamp and master, then presence and the tone controls, the switch
// last.
constexpr int kJCM800Order[ampJCM800::KnobCount] = {5, 4, 0, 1, 2, 3, 6};

// Group 1 is designed for the base rate but runs at twice it, so its corner doubles: 1100 x 2 =
// 2200 Hz.
constexpr FilterSetting kJCM800Filters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 184.0f, 0.0f},
    {1, FilterKind::LowShelf, -8.5f, 1100.0f, 2.0f}, // between the curves: acts at 2200 Hz
    {2, FilterKind::HighShelf, -1.44f, 2000.0f, 2.0f},
    {2, FilterKind::Peak, 7.0f, 58.0f, 6.0f},
    {2, FilterKind::Peak, 8.5f, 100.0f, 1.0f},
};

// 22 dB, then 14 dB or with the switch on 22 dB.
constexpr FixedAmpModel jcm800()
{
    FixedAmpModel m = guitarheads::withKnobs(
        guitarheads::jcm800Voicing(guitarheads::kPresenceFirstChain, std::size(guitarheads::kPresenceFirstChain),
                                   kJCM800Filters, std::size(kJCM800Filters),
                                   guitarheads::plexiCurve(12.5892544f, 0.123f),
                                   guitarheads::plexiCurve(5.01187229f, 0.12f), 1.0f),
        kJCM800Knobs, kJCM800Roles, ampJCM800::KnobCount, kJCM800Order);
    // The switch exchanges the whole pair, so the first curve is repeated to keep its 22 dB. The
    // second rises by 8 dB, 12.59 / 5.01 = 2.51 times.
    m.switchedCurves[0] = guitarheads::plexiCurve(12.5892544f, 0.123f);
    m.switchedCurves[1] = guitarheads::plexiCurve(12.5892544f, 0.12f);
    return m;
}
constexpr FixedAmpModel kJCM800Model = jcm800();
} // namespace

ampJCM800::ampJCM800() : FixedAmpFrame(kJCM800Model)
{
    start();
}
