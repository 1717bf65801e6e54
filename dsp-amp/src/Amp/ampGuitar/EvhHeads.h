#pragma once

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

#include <array>

// What the EVH head and its two-channel signature share: knobs, chain, curves,
// sag and preamp rows.
namespace evhheads
{
using namespace guitarheads;

inline constexpr ParameterRow kKnobs[7] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.3f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"Presence", 0.64f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr int kKnobCount = 7;
inline constexpr int kOrder[kKnobCount] = {0, 4, 5, 1, 2, 3, 6};
constexpr std::array<KnobRole, kKnobCount> roles(KnobRole switchRole)
{
    return {KnobRole::PreampVol, KnobRole::Bass,     KnobRole::Middle, KnobRole::Treble,
            KnobRole::Master,    KnobRole::Presence, switchRole};
}

inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};

inline constexpr KnobRows kGain = {
    {0.0f, 0.0f, 0.008f, 500.0f, 2910.0f},
    {0.0f, 0.0f, 0.06881f, 500.0f, 3220.0f},
    {0.0f, 0.14889f, 0.43689f, 2250.0f, 5790.0f},
    {0.0f, 0.787227f, 0.535227f, 1300.0f, 3720.0f},
    {0.017293f, 1.129293f, 0.509293f, 880.0f, 2210.0f},
};

// With the switch below 0.5 both curves run at 22 dB; at 0.5 or more at 32.8
// and 34.5 dB with more bias.
constexpr FixedAmpModel evhHead(const KnobRole* roles, const FilterSetting* filters, int filterCount)
{
    return {
        .knobs = kKnobs,
        .roles = roles,
        .knobCount = kKnobCount,
        .applicationOrder = kOrder,
        .switchIndex = 6,
        .chain = kChain,
        .chainLength = std::size(kChain),
        .filters = filters,
        .filterCount = filterCount,
        .betweenCurvesGroup = 1,
        .curves = {plexiCurve(12.5892544f, 0.123f), plexiCurve(12.5892544f, 0.12f)},
        .switchedCurves = {plexiCurve(43.6515846f, 0.17f), plexiCurve(53.0884438f, 0.15f)},
        .oversampledBlockerHz = 10.0f, // acts at 20 Hz
        .preamp = {.rows = &kGain},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 3,
        .dcBlockerHz = 20.0f,
        .tonestackRow = 2, // "EVH3"
        .power = {0.001f, 0.08f, 0.17988709f, 6.5f},
        .outputGain = 3.0f,
    };
}

inline constexpr auto kBrannRoles = roles(KnobRole::Switch);

// Green as given, red (the switch on) where a filter is redesigned; the
// filters of the channel not chosen stand still.
inline constexpr FilterDesign kRedInputHighPass = {FilterKind::HighPass, 0.0f, 194.0f, 0.7f};
inline constexpr FilterDesign kRedPost = {FilterKind::LowShelf, 3.5f, 180.0f, 3.0f};
inline constexpr FilterSetting kBrannFilters[] = {
    {0, FilterKind::LowPass, 0.0f, 1520.0f, 0.7f, FilterWhen::SwitchOn},
    {0, FilterKind::LowShelf, -6.0f, 320.0f, 2.0f, FilterWhen::SwitchOn},
    {0, FilterKind::HighPass, 0.0f, 104.0f, 0.7f, FilterWhen::Always, &kRedInputHighPass},
    {1, FilterKind::LowPass, 0.0f, 1154.0f, 0.7f, FilterWhen::SwitchOn},    // acts at 2308 Hz
    {1, FilterKind::LowPass, 0.0f, 1275.0f, 0.7f, FilterWhen::SwitchOn},    // acts at 2550 Hz
    {1, FilterKind::LowShelf, -8.5f, 1100.0f, 2.0f, FilterWhen::SwitchOff}, // acts at 2200 Hz
    {2, FilterKind::Peak, 8.5f, 100.0f, 1.0f, FilterWhen::Always, &kRedPost},
};

// The EVH's 44.1 kHz tables, used as they are at every rate.
inline constexpr KnobTable kGain44 = {
    {0.0f, 0.0f, 0.008f, 0.0687597021f, 0.339398682f},
    {0.0f, 0.0f, 0.06881f, 0.0687597021f, 0.367940843f},
    {0.0f, 0.14889f, 0.43689f, 0.27426526f, 0.561736643f},
    {0.0f, 0.787227f, 0.535227f, 0.169077396f, 0.411401033f},
    {0.017293f, 1.129293f, 0.509293f, 0.117837287f, 0.270117462f},
};
inline constexpr KnobTable kPresence44 = {
    {0.27025634f, 0.27025634f, 0.27025634f, 0.0141465692f, 0.349671125f},
    {0.20796825f, 0.29196826f, 0.29196826f, 0.0141465692f, 0.347815365f},
    {0.21145016f, 0.33745006f, 0.33745006f, 0.0363660008f, 0.347815365f},
    {0.20999978f, 0.2616308f, 0.6816304f, 0.0155501729f, 0.115319967f},
    {0.2044709f, 0.7924703f, 0.9604702f, 0.0607648268f, 0.332777321f},
};

// The two-channel signature: green as the model's own, red switched.
constexpr FixedAmpModel evhBrann(CabinetSetting cabinet)
{
    FixedAmpModel m = evhHead(kBrannRoles.data(), kBrannFilters, std::size(kBrannFilters));
    m.switched = {.picksCurves = true, .tonestackRow = 2}; // red: "EVH3"
    m.tonestackRow = 1;                                    // green: "JCM800"
    m.preamp = {.atEveryRate = &kGain44};
    m.presence = {.atEveryRate = &kPresence44};
    m.cabinet = cabinet;
    return m;
}
} // namespace evhheads
