#pragma once

#include <cstdint>

// The circular line of the second-generation choruses and the chorus core: 10000 samples, read
// by several voices at fractional delays before the sample of the moment is
// written, so a delay of d reads the input of d samples ago.
class ChorusVoiceLine
{
public:
    static constexpr int kLength = 10000;

    // Linear read d samples back; d is held inside the line.
    float read(float d) const;
    // Linear read of a delay the caller has already held within 0 .. kLength - 2.
    float readHeld(float d) const;
    void write(float x)
    {
        line[w] = x;
        if (++w == kLength)
            w = 0;
    }
    // Silence in the line; the write position stays.
    void clear();
    // Silence and the write position back to the start.
    void restart();

    int writeIndex() const { return w; }
    bool isFinite() const;

private:
    float line[kLength] = {};
    int32_t w = 0;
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
