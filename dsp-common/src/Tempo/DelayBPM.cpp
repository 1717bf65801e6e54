#include "Tempo/DelayBPM.h"

#include "Core/UnitRange.h"

#include <cmath>

namespace
{
constexpr int kLastRow = static_cast<int>(sizeof(s_DelayBPMDatabase) / sizeof(s_DelayBPMDatabase[0])) - 1;
} // namespace

int DelayBPM::rowOf(float knob)
{
    return static_cast<int>(clampUnit(knob) * static_cast<float>(kLastRow));
}

float DelayBPM::getBPMTime(float knob, float bpm)
{
    if (bpm > 0.0f && std::isfinite(bpm))
        tempo = bpm;
    const double fraction = s_DelayBPMDatabase[rowOf(knob)].fraction;
    return static_cast<float>(fraction * (60.0 / static_cast<double>(tempo) * 4.0));
}

std::wstring DelayBPM::getBPMName(float knob) const
{
    return s_DelayBPMDatabase[rowOf(knob)].name;
}
