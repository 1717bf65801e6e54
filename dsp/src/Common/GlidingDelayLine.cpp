#include "Common/GlidingDelayLine.h"

#include <algorithm>

void GlidingDelayLine::resize(int length)
{
    length = std::max(length, 2);
    if (length != this->length())
    {
        line.assign(static_cast<size_t>(length), 0.0f);
        writeIndex = 0;
    }
    holdTarget();
}

void GlidingDelayLine::clear()
{
    std::fill(line.begin(), line.end(), 0.0f);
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
