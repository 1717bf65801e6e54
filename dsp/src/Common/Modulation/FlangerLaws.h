#pragma once

#include "Core/LibCommon.h"

// The knob laws the second-generation flangers share.
namespace flangerlaws
{
// A time in seconds at the running rate, in samples (formed in double).
inline float samplesOf(double seconds)
{
    return static_cast<float>(static_cast<double>(LibCommon::sampleRate) * seconds);
}
// 0.1 .. 5 Hz.
inline float linearRate(float x)
{
    return static_cast<float>(4.9 * static_cast<double>(x) + 0.1);
}
// Up to 4 ms of swing either side of the centre, in samples.
inline float fourMsSwing(float x)
{
    return static_cast<float>(static_cast<double>(LibCommon::sampleRate) * 0.004 * static_cast<double>(x));
}
} // namespace flangerlaws
