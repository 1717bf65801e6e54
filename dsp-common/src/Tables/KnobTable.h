#pragma once

#include "Tables/TableRates.h"

// Knob tables: five rows for the knob positions 0, 0.25, 0.5, 0.75 and 1, each
// {low gain, middle gain, high gain, b0 of low-pass A, b0 of low-pass B}.
// The b0 columns are 1 - exp(-2 pi fc / rate) of corners fc that do not
// depend on the rate, so a row is fully told by three gains and two corners.
inline constexpr int kKnobRows = 5;
inline constexpr int kKnobColumns = 5;
using KnobTable = float[kKnobRows][kKnobColumns];

// One row as gains and corner frequencies in Hz, the same at every rate.
struct KnobRow
{
    float lowGain, midGain, highGain, cornerA, cornerB;
};
using KnobRows = KnobRow[kKnobRows];

// The tables a knob has at the rates it lists (nullptr where it has none,
// indexed as kTableRates), and the rows a missing table is computed from
// (nullptr when the knob has no rows).
struct KnobTableSet
{
    const KnobTable* tables[kTableRateCount] = {};
    const KnobRows* rows = nullptr;
};

// b0 of a one-pole low-pass with corner fc at `rate`: 1 - exp(-2 pi fc / rate).
float onePoleB0(float fc, float rate);

// The table of `rows` at `rate`.
void computeKnobTable(const KnobRows& rows, float rate, KnobTable& table);

// Where a knob value falls on a grid of five points: the lower point and the
// fraction toward the next. The value is clamped to 0..1 first, and 1 gives
// point 4 with fraction 0, so no point past the last is ever read.
struct GridPosition
{
    int lower;
    int upper; // lower + 1, or 4 at the top
    float fraction;
};
GridPosition gridPosition(float knob);
