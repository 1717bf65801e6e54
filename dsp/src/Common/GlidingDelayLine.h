#pragma once

#include "Common/DelayTimeKnob.h"
#include "Core/Glide.h"
#include "Common/SharedRandom.h"
#include "Delay/DelayLine.h"


// The delay line of the echoes that model a moving medium (bucket brigade,
// tape, drum): each sample the delay d glides toward the target plus the
// block's jitter, d += (target + jitter - d) g, and snaps to the target once
// within s of it; the input is written, the write position advances, and the
// read sits d samples behind the advanced position, linearly interpolated.
//
// Reads never leave the line: the target is held so that it plus the largest
// jitter stays below the line length (a slow synced tempo reaches that bound
// instead of the end of the line), and every read holds its own delay within
// 0 .. length - 1 as well.
class GlidingDelayLine
{
public:
    struct Glide
    {
        double coefficient; // g: share of the distance moved per sample
        float snap;         // s: closer than this to the target, d becomes the target
        bool doubleStep;    // the step formed in double precision (else in float)
        // The delay keeps moving by a float step where the share's step rounds
        // away, so a long delay reaches its target instead of stalling short
        // of it (at 132300 samples a step of 0.001 stalls about 8 samples off).
        bool reachesTarget = false;
    };

    explicit GlidingDelayLine(Glide glide) : glide(glide) {}

    // `length` zeroed samples when the length changes (write position back to 0),
    // otherwise keeps the line; the target is held to the new length. Allocates:
    // call it from a constructor or a rate change, never from a block.
    void prepare(int length);
    // Silence in every sample; position and delays stay.
    void reset() { line.reset(); }
    // Write position back to the start.
    void rewind() { line.rewind(); }

    // The largest jitter the owner will give (samples): the headroom the target keeps.
    void setLargestJitter(float samples);
    // The delay the line glides to, in samples (held, see above; NaN counts as 0).
    void setTarget(float samples);
    void setJitter(float samples) { jitter = samples; }
    // The current delay becomes the target at once (no glide).
    void jumpToTarget() { current = held; }

    // One sample: glide, write x, advance, read.
    float tick(float x)
    {
        const float goal = held + jitter;
        if (glide.reachesTarget)
            current = gliderule::ReachingInDouble::next(current, goal, glide.coefficient);
        else if (glide.doubleStep)
            current = gliderule::InDouble::next(current, goal, glide.coefficient);
        else
            current = gliderule::InFloat::next(current, goal, static_cast<float>(glide.coefficient));
        const float gap = held - current;
        if (gap < glide.snap && gap > -glide.snap)
            current = held;
        write(x);
        return read(current);
    }

    void write(float x) { line.write(x); }
    // The sample `delay` samples behind the advanced write position, linearly
    // interpolated; the delay is held within 0 .. length - 1 (NaN counts as 0).
    float read(float delay) const { return line.readHeld(line.heldDelay(delay)); }

    int length() const { return line.length(); }
    float target() const { return held; }
    float delay() const { return current; }
    // The longest target the line accepts with its jitter headroom.
    float longestTarget() const;

private:
    void holdTarget();

    Glide glide;
    RingDelayLine line = RingDelayLine::ofLength(2);
    float asked = 0.0f;
    float held = 0.0f;
    float current = 0.0f;
    float jitter = 0.0f;
    float largestJitter = 0.0f;
};

// The samples a line needs to delay by up to `seconds` at `rate`: the
// longest delay in whole samples and the sample just written.
int lineSamplesFor(float seconds, float rate);

// The per-block wander of a line's delay, low .. high samples: one draw of the
// shared generator per block, given to every line that moves with one medium.
struct DelayJitter
{
    float low = 0.0f;
    float high = 0.0f;

    float draw() const { return low + (high - low) * sharedrandom::uniform(); }
};
