/*
 * Plays a ring backwards, one sample per call: next() checks its indices, finds where the current
 * read must end, starts or cuts short a cross-fade, then outputs a sample and steps the positions
 * down. Positions and fade progress persist between calls, so one instance belongs to one ring.
 */
#include "Common/ReverseReadout.h"

#include <algorithm>
#include <cmath>

namespace
{
int previous(int position, int length)
{
    return position > 0 ? position - 1 : length - 1;
}

// Samples from `position` back to `newest`, 0 .. length - 1.
int reverseReadoutBehind(int newest, int position, int length)
{
    // A negative difference means the position lies before the wrap: newest 2, position 7, length
    // 10 gives -5 + 10 = 5.
    const int d = newest - position;
    return d < 0 ? d + length : d;
}
} // namespace

void ReverseReadout::restart(int position)
{
    reader = position;
    isFading = false;
    incoming = position;
    rising = 0;
    falling = 0;
}

float ReverseReadout::next(const float* ring, int length, int newest, float delay, const float* ramp, int rampLength)
{
    if (length < 2 || newest < 0 || newest >= length)
        return 0.0f;
    if (reader < 0 || reader >= length)
        reader = newest;
    // Written as a negation so that a NaN delay also becomes 1. The upper limit lets a single
    // added length bring the meeting position back into the ring.
    const float held = !(delay > 1.0f) ? 1.0f : std::min(delay, static_cast<float>(length - 1));
    // The difference in single precision, as the meeting position has always been formed.
    int meeting = static_cast<int>(std::floor(static_cast<float>(newest) - held));
    if (meeting < 0)
        meeting += length;

    if (!isFading && reverseReadoutBehind(newest, reader, length) >= reverseReadoutBehind(newest, meeting, length))
    {
        if (rampLength < 1)
        {
            // Without a ramp the read jumps, and this same call already outputs the newest sample.
            reader = newest;
        }
        else
        {
            isFading = true;
            incoming = newest;
            rising = 0;
            falling = rampLength - 1;
        }
    }

    // A shorter ramp than the fade began with (the caller's rate changed): hand over now.
    if (isFading && (rising >= rampLength || falling >= rampLength))
    {
        isFading = false;
        reader = incoming;
    }

    float y;
    if (isFading)
    {
        y = ring[incoming] * ramp[rising] + ring[reader] * ramp[falling];
        ++rising;
        --falling;
        incoming = previous(incoming, length);
        if (falling < 0)
        {
            // incoming has already stepped down here, and the shared step below moves it once
            // more.
            isFading = false;
            reader = incoming;
        }
    }
    else
    {
        y = ring[reader];
    }
    reader = previous(reader, length);
    return y;
}
