#pragma once

#include "Amp/ampGuitar/GuitarHeadVoicings.h"
#include "Amp/ampGuitar/ampRectifierTesk.h"

#include <array>

// The Rectifier signature's filters and body, shared with its sectioned
// model (the shelving knobs sit at the same indices in both).
namespace guitarheads
{
inline constexpr ParameterRow kTeskKnobs[ampRectifierTesk::KnobCount] = {
    {L"Master", 0.6f, law::tenths()}, {L"Presence", 0.7f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.3f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},   {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 0.4f, law::tenths()},   {L"Knob", 0.6f, law::tenths()},
};
inline constexpr KnobRole kTeskRoles[ampRectifierTesk::KnobCount] = {
    KnobRole::Master, KnobRole::Presence,  KnobRole::Bass,       KnobRole::Middle,
    KnobRole::Treble, KnobRole::PreampVol, KnobRole::FilterGain, KnobRole::FilterGain,
};
inline constexpr int kTeskOrder[ampRectifierTesk::KnobCount] = {5, 0, 1, 2, 3, 4, 6, 7};

// The shelving knobs run from -15 dB at 0 to +15 dB at 1, flat at 0.5.
inline constexpr std::array<FilterSetting, 6> kTeskFilters = {{
    {0, FilterKind::LowPass, 0.0f, 1920.0f, 0.68f},
    {0, FilterKind::LowShelf, -10.5f, 344.0f, 4.0f},
    {3, FilterKind::LowShelf, 15.0f, 250.0f, 4.0f, FilterWhen::Always, nullptr, ampRectifierTesk::LowShelf},
    {3, FilterKind::HighShelf, 15.0f, 2500.0f, 1.75f, FilterWhen::Always, nullptr, ampRectifierTesk::HighShelf},
    {1, FilterKind::OnePoleLowPass, 0.0f, 797.5f, 0.0f}, // between the curves: acts at 1595 Hz
    {2, FilterKind::Peak, -4.19f, 1000.0f, 0.6f},
}};

// The Rectifier's curves, rows, stack and sag over its own chain and cabinet.
constexpr FixedAmpModel tesk(const ParameterRow* knobs, const KnobRole* roles, int knobCount, const int* order)
{
    return withKnobs(rectifierChain(kTeskFilters), knobs, roles, knobCount, order);
}
} // namespace guitarheads
