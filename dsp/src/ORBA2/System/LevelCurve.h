#pragma once

// The auto-level block's five-segment curve between an input-level control
// (0..1) and a gain in dB, piecewise linear in dB through four breakpoints.
// A segment of zero width (equal breakpoints, b1 = 1, equal gains) takes its
// end value instead of dividing by zero.
struct LevelCurve
{
    float b1 = 0.7f, b2 = 0.5f, b3 = 0.3f, b4 = 0.2f; // levels, normally descending
    float d1 = 6.0f;                                  // gain at level 1
    float d2 = -6.0f;                                 // at b1
    float d3 = -12.0f;                                // at b2
    float d4 = -24.0f;                                // at b3
    float d5 = -36.0f;                                // at b4
    float d0 = -60.0f;                                // at level 0

    // The gain in dB of a level (held to 0..1).
    float gainDb(float level) const;
    // The level (0..1) that gives a gain in dB, the gain held to d0..d1.
    float levelFor(float db) const;
};
