#pragma once

// Knob values travel normalised to 0..1 but arrive unchecked from documents,
// presets and devices. Every table lookup clamps them first; a NaN counts as 0.
inline float clampUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}
