#pragma once

// A gain-knob table kept as what it means: for each knob position (0, 0.25,
// 0.5, 0.75, 1) the three band gains and the corners of the two band splits.
// The table a `GainKnob` reads is formed from it for the running rate, so
// every rate gets a table and 44.1, 48, 88.2 and 96 kHz get exactly the
// coefficients b0 = 1 - exp(-2 pi fc / rate) of their stored tables.
struct AmpKnobPoint
{
    float low, mid, high;      // linear band gains
    float lowerHz, upperHz;    // corners of the low/mid and mid/high splits
};

using AmpKnobPoints = AmpKnobPoint[5];
using AmpKnobRows = float[5][5];

// One-pole coefficient of a corner fc at `rate`, rounded to float.
float ampOnePoleB0(double cornerHz, double rate);

// Fills `rows` for `rate`; a rate of 0 or less leaves them as they were.
void buildAmpKnobRows(const AmpKnobPoints& points, double rate, AmpKnobRows& rows);
