/*
 * Turns a knob into a row of the division table, and that row's fraction into seconds at the last
 * valid tempo.
 */
#include "Tempo/DelayBPM.h"

#include "Core/UnitRange.h"

#include <cmath>

namespace
{
constexpr int kLastRow = static_cast<int>(sizeof(s_DelayBPMDatabase) / sizeof(s_DelayBPMDatabase[0])) - 1;
} // namespace

int noteDivisionRow(float knob, int lastRow)
{
    // The cast truncates: knob 0.5 with last row 13 gives 6.5, hence row 6.
    return static_cast<int>(clampUnit(knob) * static_cast<float>(lastRow));
}

float noteDivisionSeconds(float fraction, float bpm)
{
    // At 120 BPM a fraction of 0.25 lasts 0.25 x (0.5 x 4) = 0.5 s.
    return static_cast<float>(static_cast<double>(fraction) * (60.0 / static_cast<double>(bpm) * 4.0));
}

int DelayBPM::rowOf(float knob)
{
    return noteDivisionRow(knob, kLastRow);
}

float DelayBPM::getBPMTime(float knob, float bpm)
{
    if (bpm > 0.0f && std::isfinite(bpm))
        tempo = bpm;
    return noteDivisionSeconds(s_DelayBPMDatabase[rowOf(knob)].fraction, tempo);
}

std::wstring DelayBPM::getBPMName(float knob) const
{
    return s_DelayBPMDatabase[rowOf(knob)].name;
}
