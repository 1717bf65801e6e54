#pragma once

// Decoding of the discrete choices of the amplifier blocks (tube types, stage
// counts, topologies). A choice travels as its index times 0.001; blocks of
// different ages read it in different ways, and a stored document depends on
// each reading staying as it is.
namespace ampchoice
{
// Index k when x is exactly the code k * 0.001 (as the float the page sends,
// the nearest float to k / 1000), for k below `count`; otherwise -1.
int exactCode(float x, int count);

// Index k of the first mid-point (k + 0.5) * 0.001 that x lies below, for k
// below `count`; -1 at or past the last one. Compared in float.
int rangeCode(float x, int count);
// The same, compared with the float widened to double.
int rangeCodeWide(float x, int count);

// Index of the first limit that x lies below (x widened to double), or
// `count` when it lies below none: the knob ranges of stage and topology switches.
int knobRange(float x, const double* limits, int count);
} // namespace ampchoice
