#include "Common/GlidingDelayLine.h"

#include <algorithm>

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
