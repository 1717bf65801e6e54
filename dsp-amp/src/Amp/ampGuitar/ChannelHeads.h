#pragma once

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

#include <array>

// The three channels of one boutique head: the JCM800's preamp rows, the
// presence before the tone stack, a "Freq" peak after it that a switch moves
// from 560 to 780 Hz, and a presence switch. The channels differ in their
// input high-pass, curves and output filters.
namespace channelheads
{
using namespace guitarheads;

// The knobs the three share; the lead channel adds its "Lead" switch at 5.
enum Knob
{
    PreampVol,
    Master,
    Bass,
    Middle,
    Treble,
};

inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Filters, 3},  {StageKind::Master},
    {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};

inline constexpr FilterDesign kFreqOn = {FilterKind::Peak, -6.0f, 780.0f, 0.7f};

// Filter 2 is the "Freq" peak.
constexpr std::array<FilterSetting, 6> channelFilters(float inputHz, float shelfSlope, float lowPeakDb)
{
    return {{
        {0, FilterKind::OnePoleHighPass, 0.0f, inputHz, 0.0f},
        {1, FilterKind::LowShelf, -8.5f, 1100.0f, 2.0f}, // between the curves: acts at 2200 Hz
        {3, FilterKind::Peak, -6.0f, 560.0f, 0.7f, FilterWhen::Always, &kFreqOn},
        {2, FilterKind::HighShelf, 2.5f, 3500.0f, shelfSlope},
        {2, FilterKind::Peak, 7.0f, 58.0f, 6.0f},
        {2, FilterKind::Peak, lowPeakDb, 100.0f, 1.0f},
    }};
}

constexpr FixedAmpModel channelHead(const ParameterRow* knobs, const KnobRole* roles, int count, const int* order,
                                    int freqIndex, const std::array<FilterSetting, 6>& filters,
                                    Poly4Curve first, Poly4Curve second)
{
    return {
        .knobs = knobs,
        .roles = roles,
        .knobCount = count,
        .applicationOrder = order,
        .switchIndex = freqIndex,
        .chain = kChain,
        .chainLength = std::size(kChain),
        .filters = filters.data(),
        .filterCount = static_cast<int>(filters.size()),
        .betweenCurvesGroup = 1,
        .curves = {first, second},
        .oversampledBlockerHz = 20.0f, // acts at 40 Hz
        .preamp = {.rows = &kJCM800Gain.rows},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 3,
        .dcBlockerHz = 10.0f,
        .tonestackRow = 1, // "JCM800"
        .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
        .cabinet = {20, 512},
        .outputGain = 0.8f,
    };
}

// The crunch and sexy channels' knobs.
inline constexpr ParameterRow kTwoSwitchKnobs[7] = {
    {L"PreampVol", 0.7f, law::tenths()}, {L"Master", 0.4f, law::tenths()}, {L"Bass", 0.5f, law::tenths()},
    {L"Middle", 0.5f, law::tenths()},    {L"Treble", 0.5f, law::tenths()}, {L"Freq", 0.0f, law::tenths()},
    {L"Presence", 1.0f, law::tenths()},
};
inline constexpr KnobRole kTwoSwitchRoles[7] = {KnobRole::PreampVol, KnobRole::Master, KnobRole::Bass,
                                                KnobRole::Middle,    KnobRole::Treble, KnobRole::Switch,
                                                KnobRole::PresenceSwitch};
inline constexpr int kTwoSwitchFreq = 5;
} // namespace channelheads
