/*
 * Turns knob positions into note rows, choices, gains, corners and shelf levels. Apart from the
 * clamp in the synced rate, knob values are used as they come.
 */
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

#include "Core/StringFormat.h"
#include "Core/UnitRange.h"

#include <cmath>

namespace modknobs
{
int syncedRateRow(float knob)
{
    // A knob of 0.1 is not below 0.05 but is below 0.15, so it gives row 12, and syncedNoteValue
    // makes 12/13 of it.
    const float x = clampUnit(knob);
    for (const SyncedRateRow& r : kSyncedRateRows)
        if (x < r.below)
            return r.row;
    return kFastestSyncedRow;
}

float syncedNoteValue(float knob)
{
    return static_cast<float>(syncedRateRow(knob)) / static_cast<float>(kNoteRows);
}

int waveChoice(float knob)
{
    if (knob < 0.0005f)
        return 0;
    if (knob < 0.0015f)
        return 1;
    return knob < 0.0025f ? 2 : 3;
}

int waveType(float knob)
{
    constexpr int kSlowEdgedTypes[] = {0, 1, 7, 8};
    return kSlowEdgedTypes[waveChoice(knob)];
}

int fourWayChoice(float knob)
{
    if (knob < 0.0015f)
        return 0;
    if (knob < 0.0025f)
        return 1;
    return knob < 0.0035f ? 2 : 3;
}

float levelGain(float knob)
{
    // The two laws meet at the cut: 2 x 0.25 is 0.5, and -6 dB is about 0.501.
    if (knob > 0.25f)
        return std::pow(10.0f, (24.0f * knob - 12.0f) / 20.0f);
    return 2.0f * knob;
}

float lowCutHz(float knob)
{
    return 480.0f * knob + 20.0f;
}

float toneLowShelfDb(float knob)
{
    return (1.0f - knob) * 16.0f - 8.0f;
}

float toneHighShelfDb(float knob)
{
    return 16.0f * knob - 8.0f;
}

std::wstring rateText(float hz)
{
    return wstringWithFormat(L"%1.1f Hz", static_cast<double>(hz));
}
} // namespace modknobs
