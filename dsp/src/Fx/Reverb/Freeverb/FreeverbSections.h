#pragma once

#include <cstdint>
#include <cstring>

// The two sections of the comb and all-pass reverberator. Neither owns its
// delay line: the core that holds them owns the memory and hands each section
// a line and its active length.
namespace freeverb
{
// Zero or denormal (all exponent bits clear) becomes 0, whatever the FPU flags say.
inline float flushTiny(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7f800000u) == 0u ? 0.0f : v;
}
} // namespace freeverb

// A damped feedback comb: a one-pole low-pass in the feedback path.
class comb
{
public:
    void setbuffer(float* memory, int samples);
    // Zeroes the active line; the filter state and the index stay.
    void mute();
    // Zeroes the line and the filter state.
    void clear();
    void setdamp(float d)
    {
        damp1 = d;
        damp2 = 1.0f - d;
    }
    float getdamp() const { return damp1; }
    void setfeedback(float g) { feedback = g; }
    float getfeedback() const { return feedback; }
    int length() const { return size; }

    // One sample, flushing denormals in the line and the filter.
    float tick(float x)
    {
        const float y = freeverb::flushTiny(buffer[index]);
        filterstore = freeverb::flushTiny(y * damp2 + filterstore * damp1);
        buffer[index] = x + filterstore * feedback;
        advance();
        return y;
    }
    // n samples; out must not be in.
    void process(const float* in, float* out, int n);
    bool isFinite() const;

private:
    void advance()
    {
        if (++index >= size)
            index = 0;
    }

    float feedback = 0.0f;
    float filterstore = 0.0f;
    float damp1 = 0.0f;
    float damp2 = 1.0f;
    float* buffer = nullptr;
    int size = 0;
    int index = 0;
};

// A Schroeder all-pass section.
class allpass
{
public:
    void setbuffer(float* memory, int samples);
    void mute();
    void setfeedback(float g) { feedback = g; }
    float getfeedback() const { return feedback; }
    int length() const { return size; }

    // One sample, flushing a denormal read from the line.
    float tick(float x)
    {
        const float b = freeverb::flushTiny(buffer[index]);
        buffer[index] = x + b * feedback;
        advance();
        return b - x;
    }
    // n samples; in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    bool isFinite() const;

private:
    void advance()
    {
        if (++index >= size)
            index = 0;
    }

    float feedback = 0.0f;
    float* buffer = nullptr;
    int size = 0;
    int index = 0;
};
