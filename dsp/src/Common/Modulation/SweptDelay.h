#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Delay/DelayLine.h"

// One channel of the family's modulated delay: a line whose delay swings
// around a centre by a cosine of its own sweep counter. The sample is
// written before the read, so the read lies `delay` samples behind it.
class SweptDelay
{
public:
    // A line holding `length` samples; allocated here only.
    explicit SweptDelay(int length) { line.reserve(length - 1); }

    // Writes `written`, then reads centre + swing cos(phase) behind it and
    // moves the counter on at `hz`.
    float run(float written, float centre, float swing, float hz)
    {
        const auto delay = static_cast<float>(centre + swing * counter.cosine(hz));
        counter.advance(hz);
        line.push(written);
        return line.readLinear(delay);
    }

    void reset() { line.reset(); }
    const SweepCounter& sweep() const { return counter; }

private:
    DelayLine line;
    SweepCounter counter;
};
