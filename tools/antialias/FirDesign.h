#pragma once

#include <cstdio>
#include <vector>

// Linear-phase FIR low-pass design for the anti-alias tables.
//
// Method: least squares with Lawson's iterative reweighting. The amplitude of
// a symmetric filter is a cosine series; it is fitted to 1 over the pass band
// [0, fp] and to 0 over the stop band [stop40dB, rate / 2]. After every
// solution each grid point's weight is multiplied by its error, which drives
// the fit toward the minimax (equiripple) design with the same bands. The pass
// band edge fp is found by bisection so that the -3 dB point lands on the
// wanted frequency; the taps are then scaled to the wanted DC gain.
// Everything is plain double arithmetic in a fixed order: the same input
// always gives the same taps.
struct FirTarget
{
    int taps;
    double rate; // running rate: base rate x factor
    double dcGain;
    double cutoff3dB; // Hz
    double stop40dB;  // Hz
};

std::vector<double> designAntiAlias(const FirTarget& target);

// |H(f)| of taps h at `rate`.
double firMagnitude(const std::vector<double>& h, double f, double rate);
// First frequency where |H| falls to |H(0)| / sqrt(2).
double firCutoff3dB(const std::vector<double>& h, double rate);
// First frequency where |H| falls to |H(0)| / divisor (2: the -6 dB point).
double firCutoffAt(const std::vector<double>& h, double divisor, double rate);
// The modified Bessel function of the first kind, order 0 (Kaiser windows).
double besselI0(double x);
// Scales the taps so that they sum to dcGain.
void scaleToDcGain(std::vector<double>& h, double dcGain);
// Writes the taps as `const float name[taps] = {...};`, six to a line, each
// as the shortest text that reads back as the same float.
void writeFloatTable(std::FILE* out, const char* name, const std::vector<double>& h);
// Symmetric Kaiser-windowed sinc of `taps` taps, -6 dB near cutoffHz at
// `rate`, the window's shape `beta`; taps summed to 1.
std::vector<double> kaiserLowPass(int taps, double cutoffHz, double beta, double rate);
// Largest |H| from `from` to rate / 2, in dB relative to |H(0)|.
double firWorstStopDb(const std::vector<double>& h, double from, double rate);
