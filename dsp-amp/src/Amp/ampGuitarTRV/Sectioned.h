#pragma once

#include "Amp/FixedAmpModel.h"

// What the sectioned models share: three section switches after their knobs
// and one last value that is only stored, all "Knob" at 1, on above 0.5.
namespace sectioned
{
constexpr ParameterRow kSwitchRow = {L"Knob", 1.0f, law::tenths()};

// A model's own N knobs followed by the three section switches and the
// stored last value, each applied after the model's own.
template <int N>
struct SectionedKnobs
{
    static constexpr int kCount = N + 4;
    ParameterRow rows[kCount] = {};
    KnobRole roles[kCount] = {};
    int order[kCount] = {};
};

template <int N>
constexpr SectionedKnobs<N> withSections(const ParameterRow (&rows)[N], const KnobRole (&roles)[N],
                                         const int (&order)[N])
{
    SectionedKnobs<N> k;
    for (int i = 0; i < N; ++i)
    {
        k.rows[i] = rows[i];
        k.roles[i] = roles[i];
        k.order[i] = order[i];
    }
    for (int i = N; i < N + 4; ++i)
    {
        k.rows[i] = kSwitchRow;
        k.roles[i] = KnobRole::StoredSwitch;
        k.order[i] = i;
    }
    return k;
}

// A model with no cabinet: the amplifier alone, times its fixed output gain.
template <int N>
constexpr FixedAmpModel sectionedFrom(FixedAmpModel m, const SectionedKnobs<N>& knobs, const ChainStage* chain,
                                      int chainLength, float outputGain)
{
    m.knobs = knobs.rows;
    m.roles = knobs.roles;
    m.knobCount = SectionedKnobs<N>::kCount;
    m.applicationOrder = knobs.order;
    m.chain = chain;
    m.chainLength = chainLength;
    m.cabinet = {};
    m.outputGain = outputGain;
    for (int i = 0; i < 3; ++i)
        m.sectionSwitches[i] = N + i;
    return m;
}

// The stages of the poly4 heads: curves in the pre section.
inline constexpr ChainStage kHeadChain[] = {
    {StageKind::Filters, 0, Section::Pre},     {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Oversampled, 0, Section::Pre}, {StageKind::DcBlocker, 0, Section::Pre},
    {StageKind::Presence, 0, Section::Tone},   {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Master, 0, Section::Power},    {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 2, Section::Power},   {StageKind::OutputGain},
};
} // namespace sectioned
