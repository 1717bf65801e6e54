#pragma once

#include "Delay/DelayLine.h"

// The recirculating line read by six taps that several reverbs put in front
// of their core. Each owner gives the line's length and the tap delays; the
// tap gains and the share written back are the same everywhere.
class EarlyReflectionNetwork
{
public:
    static constexpr int kTaps = 6;
    static constexpr float kTapGains[kTaps] = {0.490154f, 0.48868f, 0.47646f, 0.463416f, 0.439657f, 0.424322f};
    static constexpr double kFeedback = 0.3;

    // A zeroed line of `samples` (at least 2) and the write position back at
    // 0. Allocates: call it from the rate change, never from a block.
    void setLength(int samples);
    // Delays in samples, each held to 0..length.
    void setDelays(const int (&samples)[kTaps]);
    // Zeroes the line; the write position stays.
    void reset();
    void restart() { line.rewind(); }

    // One sample: the tap sum e, then line = 0.3 e + input (in double,
    // stored as float) and the position moves on. Returns e.
    float tick(double input) { return tick(input, kFeedback); }
    // The same with the owner's own share written back.
    float tick(double input, double feedback)
    {
        float e = 0.0f;
        for (int k = 0; k < kTaps; ++k)
            e += kTapGains[k] * line.sampleBehind(delays[k]);
        line.write(static_cast<float>(feedback * e + input));
        return e;
    }

    int length() const { return line.length(); }
    int delay(int k) const { return delays[k]; }
    int writePosition() const { return line.nextIndex(); }
    bool isFinite() const;

private:
    RingDelayLine line;
    int delays[kTaps] = {};
};
