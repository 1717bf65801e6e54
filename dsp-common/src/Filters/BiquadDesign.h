#pragma once

// Coefficient design of second-order sections: small pure functions (gain in
// dB, frequency in Hz, Q or slope, sample rate in; coefficients out), the
// Audio EQ Cookbook forms normalised by a0. Every design keeps the limits of
// DesignLimits.h, so no section comes out unstable at any rate.
struct BiquadCoeffs
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// The same section before rounding to float. The per-sample path runs these:
// rounding a1 and a2 separately moves low-corner poles onto the unit circle
// and breaks the equality of numerator and denominator of a 0 dB band.
struct BiquadCoeffsD
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The values a peaking section keeps between gain changes.
struct PeakShape
{
    float w = 0.0f;     // 2 pi f / rate
    float alpha = 0.0f; // sin(w) / (2 Q)
    float cosW = 1.0f;
};

namespace biquad
{
// Every float design below is its exact design rounded, the denominator then
// held inside the stability triangle.
BiquadCoeffs rounded(const BiquadCoeffsD& exact);

namespace exact
{
BiquadCoeffsD peakFromShape(const PeakShape& shape, float gainDb);
BiquadCoeffsD peak(float gainDb, float f, float q, float rate);
BiquadCoeffsD lowPass(float gainDb, float f, float q, float rate);
BiquadCoeffsD highPass(float gainDb, float f, float q, float rate);
BiquadCoeffsD bandPass(float gainDb, float f, float q, float rate);
BiquadCoeffsD lowShelf(float gainDb, float f, float slope4, float rate);
BiquadCoeffsD highShelf(float gainDb, float f, float slope4, float rate);
BiquadCoeffsD firstOrderShelf(double low, double high, double fc, float rate);
} // namespace exact

// A = 10^(g/40): g / 40 in float, the power in double, the result stored as float.
float amplitude(float gainDb);

PeakShape peakShape(float f, float q, float rate);
BiquadCoeffs peakFromShape(const PeakShape& shape, float gainDb);

BiquadCoeffs peak(float gainDb, float f, float q, float rate);
// Low-pass and high-pass with the numerator scaled by A: the pass band sits at
// 10^(g/40), half of g in dB; g = 0 gives the plain filter.
BiquadCoeffs lowPass(float gainDb, float f, float q, float rate);
BiquadCoeffs highPass(float gainDb, float f, float q, float rate);
// Band-pass with peak gain A at f.
BiquadCoeffs bandPass(float gainDb, float f, float q, float rate);
// Shelves with slope S = slope4 / 4 (slope4 = 4 is the steepest monotonic shelf).
BiquadCoeffs lowShelf(float gainDb, float f, float slope4, float rate);
BiquadCoeffs highShelf(float gainDb, float f, float slope4, float rate);
// First-order shelf: linear gain `low` at 0 Hz, `high` at rate / 2, transition fc.
BiquadCoeffs firstOrderShelf(double low, double high, double fc, float rate);
} // namespace biquad
