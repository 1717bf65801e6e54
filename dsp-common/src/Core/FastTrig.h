#pragma once

// Polynomial atan2 and sin/cos for whole spectra. The phase vocoder spends
// most of its time in these; the library calls cannot be vectorised, these
// loops are (no fast-math needed, no fused multiply-add).
//
// Accuracy (checked by the tests against the double-precision library):
// - atan2: within 4e-7 rad for every finite pair, the library's quadrants and
//   signed zeros (atan2(0, 0) = 0, atan2(+-0, -0) = +-pi); finite in, finite out.
// - sin/cos: within 2e-7 for |x| <= 8192; larger finite x give finite values
//   in -1..1 that are no longer accurate (phases here stay within a few pi).
namespace fast_trig
{
// out[i] = atan2(y[i], x[i]); out may alias neither input.
void atan2(const float* y, const float* x, float* out, int n);
// s[i] = sin(x[i]), c[i] = cos(x[i]); no two of the three arrays may overlap.
void sincos(const float* x, float* s, float* c, int n);
// re[i] = rho[i] cos(phase[i]), im[i] = rho[i] sin(phase[i]); no two arrays may overlap.
void polarToRect(const float* rho, const float* phase, float* re, float* im, int n);
// out[i] = sqrt(re[i]^2 + im[i]^2) / 2, correctly rounded square root as
// std::sqrt; out may alias neither input.
void halfMagnitude(const float* re, const float* im, float* out, int n);
// Wraps phases into -pi..pi in place: p + pi less its whole turns (toward
// zero), one turn added below zero, then - pi; the same values as that
// formula with std::trunc for every phase within 6e9 rad.
void wrapPhase(float* phases, int n);

// Single values, the same arithmetic as the array forms.
float atan2(float y, float x);
float sin(float x);
float cos(float x);
} // namespace fast_trig
