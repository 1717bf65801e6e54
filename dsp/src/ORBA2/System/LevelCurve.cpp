#include "ORBA2/System/LevelCurve.h"

#include <algorithm>

namespace
{
// y0 + (x - x0) / (x1 - x0) (y1 - y0), or y1 where the segment has no width.
float along(float x, float x0, float x1, float y0, float y1)
{
    if (x1 == x0)
        return y1;
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}
} // namespace

float LevelCurve::gainDb(float level) const
{
    const float x = !(level > 0.0f) ? 0.0f : std::min(level, 1.0f);
    if (x >= b1)
        return along(x, b1, 1.0f, d2, d1);
    if (x >= b2)
        return along(x, b2, b1, d3, d2);
    if (x >= b3)
        return along(x, b3, b2, d4, d3);
    if (x >= b4)
        return along(x, b4, b3, d5, d4);
    return along(x, 0.0f, b4, d0, d5);
}

float LevelCurve::levelFor(float db) const
{
    float g = db;
    if (!(g >= d0))
        g = d0;
    else if (g > d1)
        g = d1;
    float level;
    if (g >= d2)
        level = along(g, d2, d1, b1, 1.0f);
    else if (g >= d3)
        level = along(g, d3, d2, b2, b1);
    else if (g >= d4)
        level = along(g, d4, d3, b3, b2);
    else if (g >= d5)
        level = along(g, d5, d4, b4, b3);
    else
        level = along(g, d0, d5, 0.0f, b4);
    return !(level > 0.0f) ? 0.0f : std::min(level, 1.0f);
}
