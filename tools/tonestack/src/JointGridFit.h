#pragma once

#include "ThreeBand.h"
#include "TonestackVoicings.h"

#include <array>
#include <vector>

// Refines a type's grid for what the block plays: the digital three-band
// stage at each of the six rates, with its values blended linearly between
// grid points. The gains and corners stay the same at every rate (each rate's
// table stores the corners as its own b0), so the fit serves all six rates
// together. All 125 points are fitted together against the network at the
// grid points and between them (see fitSettings), so that neighbouring points
// agree wherever the block blends them; a fall of the block's level where the
// network's rises along a knob counts as an error, and settings still beyond
// the aim after a fit weigh more in the next.
namespace tonegen
{
constexpr int kGridSteps = 5;
constexpr int kGridPoints = kGridSteps * kGridSteps * kGridSteps;

constexpr int gridIndex(int bass, int mid, int treble)
{
    return (bass * kGridSteps + mid) * kGridSteps + treble;
}

// Gains and corners of every grid point.
using GridBands = std::array<ThreeBand, kGridPoints>;

// The knob settings the fit judges, with the network's level at each; built
// once per type and shared by its rates.
struct FitSetting
{
    int corners[8];    // grid points the block blends here
    double weights[8]; // and their weights
    int count = 0;
    int at[3] = {};               // bass, mid, treble in eighths of a grid step
    double weight = 1.0;          // grid points count more: the block must follow there most closely
    std::vector<double> targetDb; // at each fit frequency
};

std::vector<FitSetting> fitSettings(const Voicing& v);

// The block's rates.
constexpr int kRates = 6;
constexpr std::array<double, kRates> kRateHz = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0};

GridBands fitGridToBlock(const std::vector<FitSetting>& settings, const GridBands& start);
} // namespace tonegen
