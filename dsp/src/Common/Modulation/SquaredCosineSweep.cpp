/*
 * Forms each gain sample from one step of both glides and the counter's phase, squaring the wave
 * so that its peaks and its troughs both give full depth.
 */
#include "Common/Modulation/SquaredCosineSweep.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float kSquaredCosineSweepGlideShare = 0.01f;
constexpr float kStartHz = 5.0f;
constexpr float kStartDepth = 0.5f;
} // namespace

SquaredCosineSweep::SquaredCosineSweep()
{
    rate.setCoefficient(kSquaredCosineSweepGlideShare);
    rate.jumpTo(kStartHz);
    depth.setCoefficient(kSquaredCosineSweepGlideShare);
    depth.jumpTo(kStartDepth);
}

float SquaredCosineSweep::next()
{
    return nextBlended(0.0f);
}

float SquaredCosineSweep::nextBlended(float triangleShare)
{
    const float hz = rate.step();
    const float d = depth.step();
    float w = std::cos(counter.phaseInOrder(hz));
    // The triangle starts at -1 where the cosine starts at 1, so it is subtracted to line up their
    // peaks.
    if (triangleShare != 0.0f)
        w = (1.0f - triangleShare) * w - triangleShare * triangle(hz);
    counter.advance(hz);
    return w * w * d;
}

float SquaredCosineSweep::triangle(float hz) const
{
    const float half = LibCommon::sampleRate / (2.0f * hz);
    const auto period = static_cast<int>(2.0f * half);
    // A period under one sample (not reachable from the knobs) reads the start.
    const int r = period > 0 ? counter.position() % period : 0;
    // At 48 kHz and 5 Hz half is 4800: r = 0 gives -1 and r = 4800 gives 1.
    return (half - std::fabs(static_cast<float>(r) - half)) * (2.0f / half) - 1.0f;
}
