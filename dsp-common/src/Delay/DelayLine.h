#pragma once

#include "Delay/WrappedRead.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The one circular delay line of the shelf. A sample is written at the write
// index and the index advances; reads look back from there. Two policies set
// what a line is:
//  - Wrap: how the index wraps. MaskWrap keeps a power-of-two storage and
//    wraps by a mask (the fastest, for lines that only grow); CountWrap keeps
//    exactly the length asked and wraps by counting.
//  - Bounds: what a written sample becomes and the shortest delay a read by
//    delay keeps. Unbounded stores samples as they are and reads from 0;
//    PedalBounds holds written samples to +-8 (+18 dBFS, beyond any played
//    level: a loop whose gain reaches 1 stays finite) and reads from 1.
// Reads come in the forms the effects were tuned with, each its own exact
// arithmetic: by age in double (linear or cubic, ages held to maxDelay()), by
// float delay behind the write index (linear, float or double mix), by delay
// behind the newest sample (linear, the position in double or float, the mix
// in float or double), and by a whole age or a whole delay behind the write index. No
// read leaves the storage; write and the reads never allocate.
namespace delayline
{
struct MaskWrap
{
    static int wrap(int index, int length) { return index & (length - 1); }
    static int advance(int index, int length) { return (index + 1) & (length - 1); }
};

struct CountWrap
{
    // index within -length .. 2 length - 1
    static int wrap(int index, int length)
    {
        if (index < 0)
            return index + length;
        return index >= length ? index - length : index;
    }
    // The index after `index` (within 0 .. length - 1): one test, as a hand ring has.
    static int advance(int index, int length) { return index + 1 < length ? index + 1 : 0; }
};

struct Unbounded
{
    static constexpr float kShortestDelay = 0.0f;
    static float stored(float x) { return x; }
};

struct PedalBounds
{
    static constexpr float kShortestDelay = 1.0f;
    static constexpr float kLargestSample = 8.0f;
    // NaN is caught by the framework's block check; the clamp keeps it as it is.
    static float stored(float x) { return std::clamp(x, -kLargestSample, kLargestSample); }
};
} // namespace delayline

template <class Wrap, class Bounds>
class BasicDelayLine
{
public:
    // `length` zeroed samples (at least 2) when the length changes, write index
    // back to 0; otherwise keeps the line as it is. Allocates: call it from a
    // constructor or a rate change, never from a block.
    void prepare(int length)
    {
        length = std::max(length, 2);
        if (length == this->length())
            return;
        line.assign(static_cast<std::size_t>(length), 0.0f);
        storedLength = length;
        writeIndex = 0;
    }

    static BasicDelayLine ofLength(int length)
    {
        BasicDelayLine made;
        made.prepare(length);
        return made;
    }

    // Makes room for delays up to maxDelaySamples read by age (a negative value
    // counts as 0, very large ones are capped at kMaxDelaySamples), with the
    // cubic read's room beyond. Allocates when the storage must grow, keeping
    // the stored history; a smaller request keeps what is there.
    void reserve(int requested);

    // Silence in every stored sample; the write index stays.
    void reset() { std::fill(line.begin(), line.end(), 0.0f); }
    // Silence in each stored sample that is not finite; the rest of the
    // history and the write index stay (repair after a block that was not finite).
    void clearNonFinite()
    {
        for (float& sample : line)
            if (!std::isfinite(sample))
                sample = 0.0f;
    }
    // Write index back to the start.
    void rewind() { writeIndex = 0; }

    void write(float x)
    {
        if (line.empty())
            return;
        line[static_cast<std::size_t>(writeIndex)] = Bounds::stored(x);
        writeIndex = Wrap::advance(writeIndex, length());
    }
    void push(float x) { write(x); }
    // Writes x in place of the oldest sample and returns that sample: the
    // step of a moving window (a running sum takes off what leaves it).
    float exchangeOldest(float x)
    {
        if (line.empty())
            return 0.0f;
        float& slot = line[static_cast<std::size_t>(writeIndex)];
        const float oldest = slot;
        slot = Bounds::stored(x);
        writeIndex = Wrap::advance(writeIndex, length());
        return oldest;
    }

    int length() const { return storedLength; }
    const float* data() const { return line.data(); }
    int nextIndex() const { return writeIndex; }
    int newestIndex() const { return writeIndex > 0 ? writeIndex - 1 : length() - 1; }
    // The sample written `age` writes before the newest (age 0 = newest), age
    // within 0 .. length - 1.
    float sampleAt(int age) const
    {
        return line[static_cast<std::size_t>(Wrap::wrap(writeIndex - 1 - age, length()))];
    }

    // --- Reads by float delay behind the write index ---
    // The longest delay a read may use.
    float longestDelay() const { return static_cast<float>(length() - 1); }
    // `delay` held within the shortest delay .. length - 1 (NaN counts as the shortest).
    float heldDelay(float delay) const
    {
        if (!(delay > Bounds::kShortestDelay))
            return Bounds::kShortestDelay;
        return std::min(delay, longestDelay());
    }
    // Linear read `delay` (held) samples behind the write index.
    float read(float delay) const { return line.empty() ? 0.0f : readHeld(heldDelay(delay)); }
    // Linear read of a delay the caller already held within 0 .. length - 1.
    float readHeld(float delay) const
    {
        const int n = length();
        float p = static_cast<float>(writeIndex) - delay;
        if (p < 0.0f)
            p += static_cast<float>(n);
        return readWrappedLinear(line.data(), n, p);
    }
    // Linear read `delay` samples behind the slot `ahead` writes after the
    // write index (a block that reads all its samples before it writes them),
    // position and mix in float; ahead within 0 .. length - 1 and the delay
    // already held within 0 .. length - 1. Ahead 0 is readHeld().
    float readHeldAhead(int ahead, float delay) const
    {
        const int n = length();
        // Never a whole line ahead, so one wrap above does for either policy.
        int at = writeIndex + ahead;
        if (at >= n)
            at -= n;
        float p = static_cast<float>(at) - delay;
        if (p < 0.0f)
            p += static_cast<float>(n);
        return readWrappedLinear(line.data(), n, p);
    }
    // The sample `delay` whole samples behind the write index, delay within
    // 0 .. length (0 and length: the oldest, the next one a write replaces).
    float sampleBehind(int delay) const
    {
        // Never past the write index, so one wrap below 0 does for either policy.
        int at = writeIndex - delay;
        if (at < 0)
            at += length();
        return line[static_cast<std::size_t>(at)];
    }
    // Linear read with the mix formed in double, of a delay the caller already
    // held within 0 .. length - 2.
    float readHeldDoubleMix(float delay) const
    {
        const int n = length();
        float p = static_cast<float>(writeIndex) - delay;
        auto i0 = static_cast<int32_t>(std::floor(p));
        if (i0 < 0)
        {
            p += static_cast<float>(n);
            i0 += n;
        }
        if (i0 >= n) // float rounding just below a whole line
            i0 = n - 1;
        const float frac = p - static_cast<float>(i0);
        const int32_t i1 = i0 > n - 2 ? 0 : i0 + 1;
        return static_cast<float>(static_cast<double>(line[static_cast<std::size_t>(i0)])
                                      * static_cast<double>(1.0f - frac)
                                  + static_cast<double>(frac * line[static_cast<std::size_t>(i1)]));
    }
    // Linear read `delay` samples behind the newest sample, the position in
    // double and the mix in float, of a delay the caller already held within
    // 0 .. length - 2.
    float readBehindNewest(double delay) const
    {
        const int n = length();
        double position = newestIndex() - delay;
        if (position < 0.0)
            position += n;
        int i0 = static_cast<int>(std::floor(position));
        float frac = static_cast<float>(position - i0);
        if (i0 >= n) // double rounding up to a whole line
        {
            i0 = 0;
            frac = 0.0f;
        }
        const int i1 = i0 + 1 < n ? i0 + 1 : 0;
        return frac * line[static_cast<std::size_t>(i1)] + (1.0f - frac) * line[static_cast<std::size_t>(i0)];
    }
    // Linear read `delay` samples behind the newest sample, position and mix
    // in float, of a delay the caller already held within 0 .. length - 1.
    float readHeldBehindNewest(float delay) const
    {
        const int n = length();
        const float whole = static_cast<float>(n);
        float p = static_cast<float>(newestIndex()) - delay;
        if (p < 0.0f)
            p += whole;
        return readWrappedLinear(line.data(), n, p);
    }
    // Linear read `delay` samples behind the newest sample, the position in
    // float held within 0 .. length - 1 (a position between the last sample
    // and the first, or rounded up to a whole line, reads the last sample),
    // the mix formed and returned in double.
    double readBehindNewestInDouble(float delay) const
    {
        const int n = length();
        float p = static_cast<float>(newestIndex()) - delay;
        if (p < 0.0f)
            p += static_cast<float>(n);
        p = std::clamp(p, 0.0f, static_cast<float>(n - 1));
        const int i0 = static_cast<int>(p);
        const float frac = p - static_cast<float>(i0);
        const int i1 = i0 + 1 < n ? i0 + 1 : 0;
        return (1.0 - static_cast<double>(frac)) * static_cast<double>(line[static_cast<std::size_t>(i0)])
               + static_cast<double>(frac) * static_cast<double>(line[static_cast<std::size_t>(i1)]);
    }
    // Adds x to the sample `delay` (held as a read's) samples behind the write
    // index, stored as a written sample is: a loop that feeds back into a
    // sample already written.
    void addBehind(float delay, float x)
    {
        if (line.empty())
            return;
        int at = writeIndex - static_cast<int>(heldDelay(delay));
        if (at < 0)
            at += length();
        float& sample = line[static_cast<std::size_t>(at)];
        sample = Bounds::stored(sample + x);
    }

    // --- Reads by age in double (delays held within 0 .. maxDelay()) ---
    // The largest age reserve() made room for.
    int maxDelay() const { return maxDelaySamples; }
    float readLinear(double delaySamples) const
    {
        if (line.empty())
            return 0.0f;
        const auto [whole, frac] = splitAge(delaySamples);
        const float newer = sampleAt(whole);
        const float older = sampleAt(whole + 1);
        return newer + frac * (older - newer);
    }
    // Four-point, third-order Hermite (Catmull-Rom): smoother than linear for
    // modulated delays. Next to the newest sample the newer neighbour is the
    // newest sample itself.
    float readCubic(double delaySamples) const
    {
        if (line.empty())
            return 0.0f;
        const auto [whole, t] = splitAge(delaySamples);
        const float y0 = sampleAt(whole > 0 ? whole - 1 : 0);
        const float y1 = sampleAt(whole);
        const float y2 = sampleAt(whole + 1);
        const float y3 = sampleAt(whole + 2);
        const float c1 = 0.5f * (y2 - y0);
        const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }
    // Per sample: pushes in[i], then reads by cubic interpolation at delays[i]
    // (a swept delay, as chorus, flanger and vibrato use). in and out may be
    // the same buffer.
    void processModulated(const float* in, float* out, const float* delays, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            push(in[i]);
            out[i] = readCubic(delays[i]);
        }
    }

    // Storage of 2^24 samples (64 MB): about 5.8 minutes at 48 kHz, less
    // the room the cubic read needs beyond the longest delay.
    static constexpr int kMaxDelaySamples = (1 << 24) - 4;

private:
    struct SplitAge
    {
        int whole;
        float fraction;
    };
    // The age held within 0 .. maxDelay() (NaN counts as 0), as its whole
    // samples and the fraction between them.
    SplitAge splitAge(double delaySamples) const
    {
        double d = 0.0;
        if (delaySamples > 0.0)
        {
            const double longest = maxDelaySamples;
            d = delaySamples < longest ? delaySamples : longest;
        }
        const int whole = static_cast<int>(d);
        return {whole, static_cast<float>(d - whole)};
    }

    std::vector<float> line;
    // line.size(), kept so that a step reads one member rather than working it
    // out (the empty tests stay on the storage: the loops compile tighter so).
    int storedLength = 0;
    int writeIndex = 0;
    int maxDelaySamples = 0;
};

template <class Wrap, class Bounds>
void BasicDelayLine<Wrap, Bounds>::reserve(int requested)
{
    // Room beyond the largest delay for the cubic read's two older neighbours.
    constexpr int kInterpolationGuard = 3;
    const int wanted = std::clamp(requested, 0, kMaxDelaySamples);
    if (wanted > maxDelaySamples)
        maxDelaySamples = wanted;
    int size = 4;
    while (size < maxDelaySamples + kInterpolationGuard + 1)
        size *= 2;
    if (size <= length())
        return;
    // Keep the history: the newest sample ends just before the new write index.
    std::vector<float> grown(static_cast<std::size_t>(size), 0.0f);
    const int kept = length();
    for (int age = 0; age < kept; ++age)
        grown[static_cast<std::size_t>(kept - 1 - age)] = sampleAt(age);
    line.swap(grown);
    storedLength = size;
    writeIndex = kept;
}

// Lines read by age, growing by reserve(): swept delays, combs, pre-delays.
using DelayLine = BasicDelayLine<delayline::MaskWrap, delayline::Unbounded>;
// Exact-length lines read by delay behind the write index.
using RingDelayLine = BasicDelayLine<delayline::CountWrap, delayline::Unbounded>;
// Exact-length lines of the delay pedals and their modulation: bounded samples,
// delays from 1.
using PedalDelayLine = BasicDelayLine<delayline::CountWrap, delayline::PedalBounds>;
