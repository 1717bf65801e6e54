#pragma once

// The knob laws the second-generation phasers share.
namespace phaserknobs
{
// Feedback around the chain: 0.25 .. 0.85.
inline float resonance(float x)
{
    return static_cast<float>(0.6 * static_cast<double>(x) + 0.25);
}
// The sweep's reach below the base coefficient: -0.1 .. -0.35.
inline float sweepWidth(float x)
{
    return static_cast<float>(-0.25 * static_cast<double>(x) - 0.1);
}
// 0.1 .. 5 Hz.
inline float linearRate(float x)
{
    return static_cast<float>(4.9 * static_cast<double>(x) + 0.1);
}
} // namespace phaserknobs
