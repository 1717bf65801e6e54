/*
 * Keeps a delay target within its line: a change of length, jitter or request recomputes held from
 * asked, so a request cut short by a small line returns when the line grows.
 */
#include "Common/GlidingDelayLine.h"

#include <algorithm>
#include <cmath>

void GlidingDelayLine::prepare(int length)
{
    line.prepare(length);
    holdTarget();
}

void GlidingDelayLine::setLargestJitter(float samples)
{
    largestJitter = samples > 0.0f ? samples : 0.0f;
    holdTarget();
}

void GlidingDelayLine::setTarget(float samples)
{
    asked = samples;
    holdTarget();
}

float GlidingDelayLine::longestTarget() const
{
    return std::max(static_cast<float>(length() - 1) - largestJitter, 0.0f);
}

void GlidingDelayLine::holdTarget()
{
    held = asked > 0.0f ? std::min(asked, longestTarget()) : 0.0f;
}

int lineSamplesFor(float seconds, float rate)
{
    // Half a second at 44100 Hz needs 22050 + 1 = 22051 samples; a fractional product is rounded
    // up first.
    return static_cast<int>(std::ceil(static_cast<double>(seconds) * static_cast<double>(rate))) + 1;
}
