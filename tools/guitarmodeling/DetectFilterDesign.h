#pragma once

#include <vector>

// The guitar-modelling detector's anti-alias low-pass: 512 taps run at the
// input rate ahead of the decimation to 5512.5 Hz. Points (at 44100 Hz,
// scaling with the rate): gain 1 at 0 Hz, flat within 0.05 dB to 2.6 kHz,
// 8.7 dB down at 2756 Hz, at least 58 dB down from 3 kHz.
//
// Method: a Kaiser-windowed sinc; for each window shape (beta on a fixed
// grid) the cutoff is set by bisection so that 2756 Hz lands at -8.7 dB, and
// the shape with the widest margin to both the flatness and the stop-band
// point is kept. The taps are then made minimum phase (fir::calcMinPhaseTransform),
// which keeps the magnitude and moves the energy to the start, and scaled
// to a sum of exactly 1. Plain double arithmetic in a fixed order.
namespace detectfilter
{
constexpr int kTaps = 512;
constexpr double kRate = 44100.0;
constexpr double kFlatToHz = 2600.0;
constexpr double kFlatDb = 0.05;
constexpr double kMarkHz = 2756.0;
constexpr double kMarkDb = -8.7;
constexpr double kStopFromHz = 3000.0;
constexpr double kStopDb = -58.0;

std::vector<double> design();

// |H(f)| in dB relative to 1, at kRate.
double gainDb(const std::vector<double>& h, double f);
// Largest deviation from 0 dB over 0..kFlatToHz, and the largest gain from
// kStopFromHz to half the rate (both on a fine grid).
double worstFlatDb(const std::vector<double>& h);
double worstStopDb(const std::vector<double>& h);
int largestTapIndex(const std::vector<double>& h);
} // namespace detectfilter
