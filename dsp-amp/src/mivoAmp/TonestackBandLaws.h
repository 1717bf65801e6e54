#pragma once

// Knob laws of the tonestack block's peaking bands (pure functions of the
// normalised knob value; every band is a Q 1 peak).
namespace tonestacklaw
{
inline constexpr float kBandQ = 1.0f;

// Gain of each band: -12 to +12 dB.
inline float bandGainDb(float v)
{
    return v * 24.0f - 12.0f;
}
// Low band: 60 to 200 Hz.
inline float lowBandHz(float v)
{
    return 140.0f * v + 60.0f;
}
// Mid band 1: 200 to 800 Hz, or 150 to 3000 Hz along the audio taper for the
// wide-range type code.
float midBand1Hz(float v, bool wideRange);
// Mid band 2: 800 to 2000 Hz.
inline float midBand2Hz(float v)
{
    return 1200.0f * v + 800.0f;
}
// High band: 3000 to 5000 Hz.
inline float highBandHz(float v)
{
    return 2000.0f * v + 3000.0f;
}
} // namespace tonestacklaw
