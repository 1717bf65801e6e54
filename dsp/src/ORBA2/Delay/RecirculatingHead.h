#pragma once

#include "Common/FeedbackSoftClip.h"
#include "Common/GlidingDelayLine.h"
#include "ORBA2/Delay/LoopFilters.h"

// The heads of the multi-head tape and drum echoes glide with a time constant
// of 100000 samples, in single precision.
inline constexpr GlidingDelayLine::Glide kHeadGlide{0.00001, 0.00001f, false};

// One recirculating tape or drum head: a gliding line whose filtered output
// is written back with the input. The fed-back sample passes the loop's soft
// clip, so a loop gain a little above 1 (the top of a repeat range) settles
// instead of building up without bound; below full scale it changes nothing.
class RecirculatingHead
{
public:
    explicit RecirculatingHead(GlidingDelayLine::Glide glide) : line(glide) {}

    // Writes x plus the fed-back sample, reads, and sends the read through the
    // loop's filters (the next fed-back sample); returns the read before them.
    float tick(float x)
    {
        const float y = line.tick(x + feedback * feedbackSoftClip(last));
        last = path.process(y);
        return y;
    }
    // The filtered read of the last tick.
    float lastOutput() const { return last; }

    // Silence on the tape and in the loop; write position back to the start.
    void resetTape()
    {
        line.reset();
        line.rewind();
        last = 0.0f;
    }
    // A loop state that a non-finite sample broke starts again.
    void clearBrokenStates()
    {
        if (!path.stateIsFinite())
            path.reset();
        if (!(last * 0.0f == 0.0f))
            last = 0.0f;
    }

    GlidingDelayLine line;
    LoopFilters path;
    float feedback = 0.0f;

private:
    float last = 0.0f;
};
