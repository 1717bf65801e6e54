/*
 * Fills a knob table for one rate from rate-independent rows, and locates a knob between two grid
 * points.
 */
#include "Tables/KnobTable.h"

#include "Core/UnitRange.h"
#include "Filters/FiltOnePole.h"

float onePoleB0(float fc, float rate)
{
    return static_cast<float>(1.0 - onePolePole(fc, rate));
}

void computeKnobTable(const KnobRows& rows, float rate, KnobTable& table)
{
    for (int r = 0; r < kKnobRows; ++r)
    {
        table[r][0] = rows[r].lowGain;
        table[r][1] = rows[r].midGain;
        table[r][2] = rows[r].highGain;
        table[r][3] = onePoleB0(rows[r].cornerA, rate);
        table[r][4] = onePoleB0(rows[r].cornerB, rate);
    }
}

GridPosition gridPosition(float knob)
{
    const float p = 4.0f * clampUnit(knob);
    const int lower = static_cast<int>(p);
    // Knob 0.6 gives p = 2.4, so points 2 and 3 with fraction 0.4; knob 1 gives point 4 twice.
    const int upper = lower < kKnobRows - 1 ? lower + 1 : lower;
    return {lower, upper, p - static_cast<float>(lower)};
}
