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

inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0},  {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},    {StageKind::Tonestack},  {StageKind::Filters, 3},  {StageKind::Master},
    {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::Cabinet},     {StageKind::OutputGain},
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
                                    int freqIndex, const std::array<FilterSetting, 6>& filters, Poly4Curve first,
                                    Poly4Curve second)
{
    return withKnobs(
        jcm800Voicing(kChain, std::size(kChain), filters.data(), static_cast<int>(filters.size()), first, second, 0.8f),
        knobs, roles, count, order, freqIndex);
}

// The crunch and sexy channels' knobs.
inline constexpr ParameterRow kTwoSwitchKnobs[7] = {
    {L"PreampVol", 0.7f, law::tenths()}, {L"Master", 0.4f, law::tenths()}, {L"Bass", 0.5f, law::tenths()},
    {L"Middle", 0.5f, law::tenths()},    {L"Treble", 0.5f, law::tenths()}, {L"Freq", 0.0f, law::tenths()},
    {L"Presence", 1.0f, law::tenths()},
};
inline constexpr KnobRole kTwoSwitchRoles[7] = {KnobRole::PreampVol,     KnobRole::Master, KnobRole::Bass,
                                                KnobRole::Middle,        KnobRole::Treble, KnobRole::Switch,
                                                KnobRole::PresenceSwitch};
inline constexpr int kTwoSwitchFreq = 5;
} // namespace channelheads
