#pragma once

#include "Tables/TableRates.h"

// Tonestack tables: for each amplifier type and sample rate, a 5 x 5 x 5 grid
// over the bass, middle and treble knobs (positions 0, 0.25, 0.5, 0.75, 1) of
// five values in the format of a knob-table row: {low gain, middle gain, high
// gain, b0 of low-pass A, b0 of low-pass B}. T[b][m][t][i] sits at index
// ((b x 5 + m) x 5 + t) x 5 + i of the 625 floats.
inline constexpr int kTonestackGrid = 5;
inline constexpr int kTonestackValues = 5;
inline constexpr int kTonestackTableSize = kTonestackGrid * kTonestackGrid * kTonestackGrid * kTonestackValues;

inline constexpr int tonestackIndex(int bass, int mid, int treble, int value)
{
    return ((bass * kTonestackGrid + mid) * kTonestackGrid + treble) * kTonestackValues + value;
}

// One type of one rate's database: its name and its 625 floats (nullptr when
// the rate has no table for the type).
struct TonestackEntry
{
    const char* name;
    const float* table;
};

// One rate's database: rows indexed by type.
struct TonestackDatabase
{
    const TonestackEntry* entries;
    int count;
};

// The databases of the six rates, indexed as kTableRates (nullptr where a rate
// has none).
struct TonestackDatabaseSet
{
    const TonestackDatabase* byRate[kTableRateCount] = {};
};

// The program's tonestack data, one database per rate (the rows: "Bassman59",
// "JCM800", "EVH3", "Rect2", "AC30TB", "Dlx57", "Dlx65", "SuperSonic", "AD30",
// "Sansamp", "DC30", "DR103", "Fire625", "Route66").
extern const TonestackDatabase s_TonestackDatabase_22;
extern const TonestackDatabase s_TonestackDatabase_32;
extern const TonestackDatabase s_TonestackDatabase_44;
extern const TonestackDatabase s_TonestackDatabase_48;
extern const TonestackDatabase s_TonestackDatabase_88;
extern const TonestackDatabase s_TonestackDatabase_96;

// The six program databases as a set.
const TonestackDatabaseSet& programTonestackDatabases();
