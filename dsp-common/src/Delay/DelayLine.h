#pragma once

#include <cstddef>
#include <vector>

// A fractional delay line: push one sample, then read it back any number of
// samples later, between stored samples by linear or cubic interpolation.
// Delays are in samples, 0 being the sample pushed last; every read clamps its
// delay to 0..maxDelay() (NaN counts as 0), so no delay reads outside the
// storage. Storage only grows, and only in reserve: push and the reads never
// allocate. Before the first reserve, pushes are dropped and reads give 0.
class DelayLine
{
public:
    // Makes room for delays up to maxDelaySamples (a negative value counts as 0,
    // very large ones are capped at kMaxDelaySamples). Allocates when the storage
    // must grow, keeping the stored history; a smaller request keeps what is there.
    void reserve(int maxDelaySamples);
    // Silence in every stored sample, without freeing the storage.
    void clear();

    void push(float x)
    {
        if (storage.empty())
            return;
        writeIndex = (writeIndex + 1) & mask;
        storage[static_cast<std::size_t>(writeIndex)] = x;
    }

    float readLinear(double delaySamples) const;
    // Four-point, third-order Hermite (Catmull-Rom): smoother than linear for
    // modulated delays. Next to the newest sample the newer neighbour is the
    // newest sample itself.
    float readCubic(double delaySamples) const;
    // Per sample: pushes in[i], then reads by cubic interpolation at delays[i]
    // (a swept delay, as chorus, flanger and vibrato use). in and out may be
    // the same buffer.
    void processModulated(const float* in, float* out, const float* delays, int n);

    // The largest delay that reads stored samples.
    int maxDelay() const { return maxDelaySamples; }

    // Storage of 2^24 samples (64 MB): about 5.8 minutes at 48 kHz, less
    // the room the cubic read needs beyond the longest delay.
    static constexpr int kMaxDelaySamples = (1 << 24) - 4;

private:
    double clampDelay(double delaySamples) const;
    // The sample pushed `age` pushes ago (age 0 = newest).
    float at(int age) const { return storage[static_cast<std::size_t>((writeIndex - age) & mask)]; }

    std::vector<float> storage; // a power of two long, so the index wraps by a mask
    int mask = 0;
    int writeIndex = 0;
    int maxDelaySamples = 0;
};
