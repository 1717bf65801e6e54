#pragma once

#include "ThreeBand.h"

#include <vector>

// Fits the three band gains and the two corners to a network's magnitude
// response, in decibels, over a logarithmic frequency grid.
namespace tonegen
{
// The frequencies the fits and their errors are judged on: 30 Hz to 10 kHz,
// where a guitar amplifier's tone controls are heard.
const std::vector<double>& fitFrequencies();

struct FitResult
{
    ThreeBand bands;
    double rmsDb = 0.0;   // root mean square deviation over the grid
    double worstDb = 0.0; // largest deviation at any grid frequency
};

// Deviation of a three-band setting from targetDb (the level at each of
// fitFrequencies()).
FitResult judge(const ThreeBand& bands, const std::vector<double>& targetDb);

// Best gains with the corners held at f1 and f2.
FitResult fitGains(const std::vector<double>& targetDb, double f1, double f2);

// Best gains and corners, starting from `start`. cornerPull (dB per natural-log
// unit of corner movement) draws the corners toward those of `start`, so that
// where the response does not call for other corners they stay put and the
// table interpolates smoothly between neighbouring knob positions.
FitResult fitAll(const std::vector<double>& targetDb, const ThreeBand& start, double cornerPull);
} // namespace tonegen
