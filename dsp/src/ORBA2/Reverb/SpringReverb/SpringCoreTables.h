#pragma once

// The third-generation spring core's fixed data. SpringCoreAllPassFilt: the
// 52 dispersion sections as {b0, b1, b2, a1, a2} (every row the all-pass
// {a2, a1, 1, a1, a2}). SpringCoreChirpEchoTable: the selectable echo delays
// as {milliseconds, samples at 22050 Hz}, 44 to 63 ms.
inline constexpr int kSpringCoreSections = 52;
inline constexpr int kSpringEchoRows = 20;

extern const float SpringCoreAllPassFilt[kSpringCoreSections][5];
extern const float SpringCoreChirpEchoTable[kSpringEchoRows][2];
