/*
 * Reads a ring of samples at fractional delays behind the write position w, mixing two neighbours
 * linearly. read() bounds the delay first, while readHeld() relies on its caller for that.
 */
#include "ORBA/Modulation/ChorusVoiceLine.h"

#include <algorithm>
#include <cmath>

float ChorusVoiceLine::read(float d) const
{
    // A delay outside the line (or NaN) reads its nearest end.
    return readHeld(d > 1.0f ? std::min(d, static_cast<float>(kLength - 2)) : 1.0f);
}

float ChorusVoiceLine::readHeld(float d) const
{
    // With w = 3 and d = 5.25, p = -2.25 wraps to 9997.75, so a quarter of line[9997] and three
    // quarters of line[9998] are mixed.
    float p = static_cast<float>(w) - d;
    auto i0 = static_cast<int32_t>(std::floor(p));
    if (i0 < 0)
    {
        p += static_cast<float>(kLength);
        i0 += kLength;
    }
    if (i0 >= kLength) // float rounding just below a whole line
        i0 = kLength - 1;
    const float frac = p - static_cast<float>(i0);
    const int32_t i1 = i0 > kLength - 2 ? 0 : i0 + 1;
    return static_cast<float>(static_cast<double>(line[i0]) * static_cast<double>(1.0f - frac)
                              + static_cast<double>(frac * line[i1]));
}

bool ChorusVoiceLine::isFinite() const
{
    return std::all_of(line, line + kLength, [](float v) { return std::isfinite(v); });
}

void ChorusVoiceLine::clear()
{
    std::fill(line, line + kLength, 0.0f);
}

void ChorusVoiceLine::restart()
{
    clear();
    w = 0;
}
