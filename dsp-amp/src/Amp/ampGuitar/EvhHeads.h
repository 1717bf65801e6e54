#pragma once

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

#include <array>

// What the EVH head and its two-channel signature share: knobs, chain, curves,
// sag and preamp rows.
namespace evhheads
{
using namespace guitarheads;

inline constexpr ParameterRow kKnobs[7] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},     {L"Middle", 0.3f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()},   {L"Presence", 0.64f, law::tenths()},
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
} // namespace evhheads
