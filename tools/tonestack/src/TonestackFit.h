#pragma once

#include "JointGridFit.h"
#include "ThreeBand.h"
#include "ThreeBandFit.h"
#include "TonestackVoicings.h"

#include <array>
#include <vector>

// Fits one tonestack type: its network at each of the 5 x 5 x 5 knob grid
// points (bass, mid, treble at 0, 0.25, 0.5, 0.75, 1) to the three-band stage,
// first as the analog prototype, then as the block runs it at its six rates.
namespace tonegen
{
// How strongly a grid point's corners are held near the type's shared
// corners (dB of penalty per natural-log unit of corner movement).
constexpr double kCornerPull = 1.0;

struct TypeFit
{
    GridBands bands; // the same at every rate
    double sharedF1 = 0.0;
    double sharedF2 = 0.0;
};

// The network's level in dB at each of fitFrequencies().
std::vector<double> networkLevelsDb(const Voicing& v, double bass, double mid, double treble);

TypeFit fitType(const Voicing& v);
} // namespace tonegen
