#pragma once

#include "ThreeBand.h"
#include "ThreeBandFit.h"
#include "TonestackVoicings.h"

#include <array>
#include <vector>

// Fits one tonestack type: its network at each of the 5 x 5 x 5 knob grid
// points (bass, mid, treble at 0, 0.25, 0.5, 0.75, 1) to the three-band stage.
namespace tonegen
{
constexpr int kGridSteps = 5;
constexpr int kGridPoints = kGridSteps * kGridSteps * kGridSteps;

constexpr int gridIndex(int bass, int mid, int treble)
{
    return (bass * kGridSteps + mid) * kGridSteps + treble;
}

// How strongly a grid point's corners are held near the type's shared
// corners (dB of penalty per natural-log unit of corner movement).
constexpr double kCornerPull = 1.0;

struct TypeFit
{
    std::array<FitResult, kGridPoints> points; // in gridIndex order
    double sharedF1 = 0.0;
    double sharedF2 = 0.0;
};

// The network's level in dB at each of fitFrequencies().
std::vector<double> networkLevelsDb(const Voicing& v, double bass, double mid, double treble);

TypeFit fitType(const Voicing& v);
} // namespace tonegen
