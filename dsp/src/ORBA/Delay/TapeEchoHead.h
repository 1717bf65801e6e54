#pragma once

#include "Common/DelayTimeKnob.h"
#include "Core/Glide.h"
#include "Delay/DelayLine.h"

// One tape head of the second-generation tape echoes: each sample the delay
// glides toward the target plus the block's wow, d += (target + wow - d) / 1000
// (the step in double), and snaps to the target within 1e-5; the input plus
// the fed-back sample is written and the head reads d samples behind the
// advanced write position. What is fed back is the owner's choice (the read
// itself, or the read through a loop filter), set after each tick.
//
// The target is held below the line's length, and the line holds every
// written sample to its bound, so a feedback of 1 stays finite.
class TapeEchoHead
{
public:
    // Allocates when the length changes: a constructor or a rate change only.
    void resize(int length)
    {
        line.prepare(length);
        setTarget(asked);
    }
    int length() const { return line.length(); }

    void setTarget(float samples)
    {
        asked = samples;
        target = delaytime::held(samples, line.longestDelay());
    }
    void setWow(float samples) { wow = samples; }

    float tick(float x)
    {
        delay = gliderule::ReachingInDouble::next(delay, target + wow, 0.001);
        const float gap = target - delay;
        if (gap < 1e-5f && gap > -1e-5f)
            delay = target;
        line.write(x + feedback * fedBack);
        return line.read(delay);
    }
    // The sample the next tick feeds back.
    void feedBack(float y) { fedBack = y; }

    // Silence on the tape; position, delay and loop stay.
    void reset() { line.reset(); }
    // Silence, write position and delay back to 0, nothing fed back.
    void restart()
    {
        line.reset();
        line.rewind();
        delay = 0.0f;
        fedBack = 0.0f;
    }
    // A fed-back sample a non-finite block broke starts again from silence.
    void clearBrokenStates()
    {
        if (!(fedBack * 0.0f == 0.0f))
            fedBack = 0.0f;
        if (!(delay * 0.0f == 0.0f))
            delay = target;
    }

    float targetDelay() const { return target; }
    float currentDelay() const { return delay; }

    float feedback = 0.0f;

private:
    PedalDelayLine line;
    float asked = 0.0f;
    float target = 0.0f;
    float delay = 0.0f;
    float wow = 0.0f;
    float fedBack = 0.0f;
};
