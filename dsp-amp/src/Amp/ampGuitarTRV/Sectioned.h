#pragma once

#include "Amp/FixedAmpModel.h"

// What the sectioned models share: three section switches after their knobs
// and one last value that is only stored, all "Knob" at 1, on above 0.5.
namespace sectioned
{
constexpr ParameterRow kSwitchRow = {L"Knob", 1.0f, law::tenths()};

// The pre, tone and power switches from `first`; -1 leaves the model without.
constexpr void addSections(FixedAmpModel& m, int first)
{
    for (int i = 0; i < 3; ++i)
        m.sectionSwitches[i] = first + i;
}

// A model with no cabinet: the amplifier alone, times its fixed output gain.
constexpr FixedAmpModel sectionedFrom(FixedAmpModel m, const ParameterRow* knobs, const KnobRole* roles, int count,
                                      const int* order, const ChainStage* chain, int chainLength, float outputGain)
{
    m.knobs = knobs;
    m.roles = roles;
    m.knobCount = count;
    m.applicationOrder = order;
    m.chain = chain;
    m.chainLength = chainLength;
    m.cabinet = {};
    m.outputGain = outputGain;
    addSections(m, count - 4);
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
