#pragma once

#include <complex>

// The three-band stage the tables drive: two one-pole low-passes at corners f1
// and f2 split the signal into low, mid and high bands, each with its gain.
namespace tonegen
{
struct ThreeBand
{
    double gLow = 1.0;
    double gMid = 1.0;
    double gHigh = 1.0;
    double f1 = 200.0;  // Hz, corner of the lower low-pass
    double f2 = 1800.0; // Hz, corner of the upper low-pass
};

// Analog prototype: each low-pass is 1 / (1 + s / (2 pi fc)).
std::complex<double> analogResponse(const ThreeBand& bands, double hz);

// The running form at `rate`: the block's own split, b0 = 1 - exp(-2 pi fc / rate).
std::complex<double> digitalResponse(const ThreeBand& bands, double hz, double rate);

// The five values a table stores for one setting at one rate: the band gains
// and the b0 of the two one-pole low-passes.
struct StageValues
{
    double gLow, gMid, gHigh, b0A, b0B;
};

// The running stage from its stored values (the block's own split).
std::complex<double> digitalResponse(const StageValues& values, double hz, double rate);

// b0 of a one-pole low-pass with corner fc at `rate`.
double onePoleB0(double fc, double rate);
} // namespace tonegen
