#pragma once

#include "JointGridFit.h"
#include "ThreeBand.h"
#include "ThreeBandFit.h"
#include "TonestackVoicings.h"

#include <array>
#include <vector>

// Fits one tonestack type: its network at each of the 5 x 5 x 5 knob grid
// points (bass, mid, treble at 0, 0.25, 0.5, 0.75, 1) to the three-band stage,
// first as the analog prototype, then at each rate as the block runs it.
namespace tonegen
{
// How strongly a grid point's corners are held near the type's shared
// corners (dB of penalty per natural-log unit of corner movement).
constexpr double kCornerPull = 1.0;

// The rates the block has tables for.
constexpr int kRates = 6;
constexpr std::array<double, kRates> kRateHz = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0};

struct TypeFit
{
    // Each rate's grid, fitted to what the block plays at that rate.
    std::array<GridBands, kRates> byRate;
    double sharedF1 = 0.0;
    double sharedF2 = 0.0;
};

// The network's level in dB at each of fitFrequencies().
std::vector<double> networkLevelsDb(const Voicing& v, double bass, double mid, double treble);

TypeFit fitType(const Voicing& v);
} // namespace tonegen
