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

// A section's view of its line: memory, active length and the position that
// is read and then written.
struct SectionLine
{
    float* buffer = nullptr;
    int size = 0;
    int index = 0;

    // The position is kept unless the line became shorter than it.
    void set(float* memory, int samples)
    {
        buffer = memory;
        size = samples;
        if (index >= samples)
            index = 0;
    }
    // Zeroes the active line; the position stays.
    void reset();
    bool isFinite() const;
    float& current() { return buffer[index]; }
    void advance()
    {
        if (++index >= size)
            index = 0;
    }
};
} // namespace freeverb

// A damped feedback comb: a one-pole low-pass in the feedback path.
class comb
{
public:
    void setbuffer(float* memory, int samples) { line.set(memory, samples); }
    // Zeroes the active line; the filter state and the index stay.
    void resetLine() { line.reset(); }
    // Zeroes the line and the filter state.
    void reset();
    void setdamp(float d)
    {
        damp1 = d;
        damp2 = 1.0f - d;
    }
    float getdamp() const { return damp1; }
    void setfeedback(float g) { feedback = g; }
    float getfeedback() const { return feedback; }
    int length() const { return line.size; }

    // One sample, flushing denormals in the line and the filter.
    float tick(float x)
    {
        const float y = freeverb::flushTiny(line.current());
        filterstore = freeverb::flushTiny(y * damp2 + filterstore * damp1);
        line.current() = x + filterstore * feedback;
        line.advance();
        return y;
    }
    // One sample of the block form (no flushing; the audio thread flushes denormals).
    float step(float x)
    {
        const float y = line.current();
        filterstore = filterstore * damp1 + y * damp2;
        line.current() = x + filterstore * feedback;
        line.advance();
        return y;
    }
    // n samples; out must not be in.
    void process(const float* in, float* out, int n);
    bool isFinite() const { return filterstore * 0.0f == 0.0f && line.isFinite(); }

private:
    float feedback = 0.0f;
    float filterstore = 0.0f;
    float damp1 = 0.0f;
    float damp2 = 1.0f;
    freeverb::SectionLine line;
};

// A Schroeder all-pass section.
class allpass
{
public:
    void setbuffer(float* memory, int samples) { line.set(memory, samples); }
    // Zeroes the active line; the index stays.
    void reset() { line.reset(); }
    void setfeedback(float g) { feedback = g; }
    float getfeedback() const { return feedback; }
    int length() const { return line.size; }

    // One sample, flushing a denormal read from the line.
    float tick(float x)
    {
        const float b = freeverb::flushTiny(line.current());
        line.current() = x + b * feedback;
        line.advance();
        return b - x;
    }
    // One sample of the block form (no flushing; the audio thread flushes denormals).
    float step(float x)
    {
        const float b = line.current();
        line.current() = x + b * feedback;
        line.advance();
        return b - x;
    }
    // n samples; in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    bool isFinite() const { return line.isFinite(); }

private:
    float feedback = 0.0f;
    freeverb::SectionLine line;
};
