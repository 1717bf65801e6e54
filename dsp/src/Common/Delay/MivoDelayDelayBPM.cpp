/*
 * Maps a knob position to one row of a constant note table; time and name both go through rowOf,
 * so they agree for the same knob.
 */
#include "Common/Delay/MivoDelayDelayBPM.h"

#include <cmath>

namespace
{
constexpr int kRows = static_cast<int>(sizeof(s_MivoDelayDelayBPMDatabase) / sizeof(s_MivoDelayDelayBPMDatabase[0]));
constexpr float kFallbackBpm = 60.0f;
} // namespace

int MivoDelayDelayBPM::rowOf(float knob)
{
    return noteDivisionRow(knob, kRows - 1);
}

float MivoDelayDelayBPM::getBPMTime(float knob, float bpm) const
{
    // An infinite tempo would pass the comparison alone.
    const float tempo = bpm > 0.0f && std::isfinite(bpm) ? bpm : kFallbackBpm;
    return noteDivisionSeconds(s_MivoDelayDelayBPMDatabase[rowOf(knob)].fraction, tempo);
}

std::wstring MivoDelayDelayBPM::getBPMName(float knob) const
{
    return s_MivoDelayDelayBPMDatabase[rowOf(knob)].name;
}
