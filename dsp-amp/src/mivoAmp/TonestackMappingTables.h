#pragma once

// How the registered tonestack block renumbers its inner block's parameters:
// each type exposes only the controls it uses. A row is {count, inner index of
// outer parameter 1, ..., inner index of outer parameter 6}; outer parameter 0
// is always the type code.
inline constexpr int kTonestackMappingColumns = 7;
inline constexpr int kTonestackMaxOuterControls = kTonestackMappingColumns - 1;

inline constexpr int MappingTables[5][kTonestackMappingColumns] = {
    {3, 1, 2, 3, 0, 0, 0},   // bass, mid, treble
    {3, 4, 6, 10, 0, 0, 0},  // low, mid 1, high gains
    {4, 4, 7, 6, 10, 0, 0},  // low gain, mid 1 frequency, mid 1 gain, high gain
    {4, 4, 6, 8, 10, 0, 0},  // low, mid 1, mid 2, high gains
    {6, 4, 5, 6, 7, 10, 11}, // low, mid 1 and high gains with their frequencies
};

// The mapping row of each type code 0 to 23 (codes 22 and 23 never occur).
inline constexpr int tonestackTypeToTopologyType[24] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 1, 1, 4, 0, 0, 0, 0, 0, 2, 0, 0, 0,
};

// Highest code the renumbering follows; above it the row stays.
inline constexpr int kTonestackHighestMappedCode = 21;
