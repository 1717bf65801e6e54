#pragma once

// Coefficient design of the amplifier noise gate, apart from its processing.
// Single precision, as the gate's reference values are, except where a
// function says otherwise.
namespace NoisegateDesign
{
struct Thresholds
{
    float highAndLow; // linear amplitude of the high and low bands
    float mid;        // linear amplitude of the mid band
};

// Threshold knob 0..1 -> linear thresholds: about -90.5 dBFS at 0,
// -81 dBFS at the default 0.06 and -52 dBFS at 1.
Thresholds thresholds(float knob);

// Opening corners in Hz of the high, mid and low bands for the speed knob.
struct OpeningCorners
{
    float high;
    float mid;
    float low;
};
OpeningCorners openingCorners(float knob);

// Per-sample step of a detector that closes with time constant `seconds`:
// 1 - exp(-1 / (seconds * rate)), with the rate truncated to whole hertz.
float closingCoefficient(float seconds, float sampleRate);

// Per-sample step of a detector that opens with corner `hz`:
// 1 - exp(-2 pi hz / rate), with the rate truncated to whole hertz.
float openingCoefficient(float hz, float sampleRate);

// The same step computed in double from the float 2 pi (whole-hertz rate),
// stored as float: the noise reduction pedal's symmetric band smoothing.
float openingCoefficientWide(float hz, float sampleRate);

// Time constants of the closing gains: 100 ms high, 130 ms mid, 150 ms low.
inline constexpr float kCloseSecondsHigh = 0.1f;
inline constexpr float kCloseSecondsMid = 0.13f;
inline constexpr float kCloseSecondsLow = 0.15f;
} // namespace NoisegateDesign
