#pragma once

#include "Delay/DelayLine.h"

// y = x - gain x[n - period]: a feed-forward comb whose zeros lie at DC and
// every multiple of rate / period. The hum cancellers tune the period to one
// mains cycle. Samples before the first (or before a reset) count as 0.
class FeedForwardComb
{
public:
    // Room for periods up to `samples`, emptied. Allocates when the line must
    // grow: call it from a rate change, never from a block.
    void setCapacity(int samples)
    {
        line.reserve(samples);
        line.reset();
    }
    void reset() { line.reset(); }
    void setPeriod(int samples) { period = samples; }
    void setGain(float g) { gain = g; }

    // in and out may be the same buffer.
    void process(const float* in, float* out, int n)
    {
        const double delay = period;
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            line.push(x);
            out[i] = x - gain * line.readLinear(delay);
        }
    }

    int periodSamples() const { return period; }
    float gainValue() const { return gain; }

private:
    DelayLine line;
    int period = 0;
    float gain = 0.0f;
};
