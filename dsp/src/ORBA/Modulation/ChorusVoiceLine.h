#pragma once

#include "Delay/DelayLine.h"

#include <algorithm>
#include <cmath>

// The line of the second-generation choruses and the chorus core: the
// shelf's ring of 10000 samples, read by several voices at fractional delays
// before the sample of the moment is written, so a delay of d reads the input
// of d samples ago. The mix of the two neighbours is formed in double.
class ChorusVoiceLine
{
public:
    static constexpr int kLength = 10000;

    // Linear read d samples back; d is held within 1 .. kLength - 2 (NaN counts as 1).
    float read(float d) const
    {
        return readHeld(d > 1.0f ? std::min(d, static_cast<float>(kLength - 2)) : 1.0f);
    }
    // Linear read of a delay the caller has already held within 0 .. kLength - 2.
    float readHeld(float d) const { return line.readHeldDoubleMix(d); }
    void write(float x) { line.write(x); }
    // Silence in the line; the write position stays.
    void reset() { line.reset(); }
    // Write position back to the start.
    void rewind() { line.rewind(); }

    int writeIndex() const { return line.nextIndex(); }
    bool isFinite() const
    {
        return std::all_of(line.data(), line.data() + kLength, [](float v) { return std::isfinite(v); });
    }

private:
    RingDelayLine line = RingDelayLine::ofLength(kLength);
};

// The choruses' voice spacing: up to four voices sitting 2, 4, 9 and 19 ms
// above a base delay that a knob x sets to 19 x + 1 ms.
constexpr int kChorusVoices = 4;
inline float chorusBaseMs(float x)
{
    return static_cast<float>(19.0 * static_cast<double>(x) + 1.0);
}
// The delay of `voice` above `baseMs`, in samples at `rate`.
inline float chorusVoiceDelay(float baseMs, int voice, float rate)
{
    constexpr double kOffsetSeconds[kChorusVoices] = {0.002, 0.004, 0.009, 0.019};
    return static_cast<float>((static_cast<double>(baseMs) * 0.001 + kOffsetSeconds[voice])
                              * static_cast<double>(rate));
}
