#pragma once

#include <string>

// What the three-head tape echoes of both generations share: which heads a
// head mode lets through, the note rows the heads take from one time knob,
// and the balance knob's text.
namespace threehead
{
constexpr int kHeads = 3;
constexpr int kLastMode = 6;

// The mode of a stored value: int(1000 x) in single precision (so 0.005
// gives 5), held to 0..6.
int modeOf(float x);
// The heads mode m (held to 0..6) lets through, a bit per head (head 1 lowest).
unsigned headsOfMode(int m);
// The note knob values of the three heads for time knob x: head 1 takes
// x scaled onto the first eight rows, heads 2 and 3 sit one and three rows
// on from "1/32", otherwise three and six rows on.
void noteKnobs(float x, float (&notes)[kHeads]);
// "0" near the centre, else how far off centre in percent, "%dL" or "%dR".
std::wstring balanceText(float x);
} // namespace threehead
