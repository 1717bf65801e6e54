/*
 * Stateless conversions from knob values to head masks, note positions and balance text; modes are
 * clamped before they index the table.
 */
#include "Common/ThreeHeadEcho.h"

#include "Core/StringFormat.h"

#include <algorithm>

namespace threehead
{
namespace
{
constexpr unsigned kModeHeads[kLastMode + 1] = {0b001, 0b010, 0b100, 0b101, 0b011, 0b110, 0b111};
constexpr float kRow = 0.07692308f; // one row of the 14-row note table
} // namespace

int modeOf(float x)
{
    return std::clamp(static_cast<int>(1000.0f * x), 0, kLastMode);
}

unsigned headsOfMode(int m)
{
    return kModeHeads[std::clamp(m, 0, kLastMode)];
}

void noteKnobs(float x, float (&notes)[kHeads])
{
    const float m = static_cast<float>(x * 0.5538461538461539);
    notes[0] = m;
    // In the first row heads 2 and 3 sit two rows closer: x 0.1 gives 0.055, 0.132 and 0.363,
    // whereas x 0.5 gives 0.277, 0.508 and 0.738.
    if (m < kRow)
    {
        notes[1] = m + kRow;
        notes[2] = m + 0.30769232f;
    }
    else
    {
        notes[1] = m + 0.23076923f;
        notes[2] = (m + 0.23076923f) + 0.23076923f;
    }
}

std::wstring balanceText(float x)
{
    const int amount = static_cast<int>((x < 0.5f ? 0.5f - x : x - 0.5f) * 100.0f);
    if (amount == 0)
        return L"0";
    return wstringWithFormat(x < 0.5f ? L"%dL" : L"%dR", amount);
}
} // namespace threehead
