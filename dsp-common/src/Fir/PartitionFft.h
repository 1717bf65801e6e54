#pragma once

#include <cstddef>
#include <memory>

struct fftwf_plan_s;

// Floats from FFTW's allocator: aligned the way its vector code needs, so
// that any such array may be handed to a plan made for another one.
struct FftwFloatsFree
{
    void operator()(float* p) const;
};
using FftwFloats = std::unique_ptr<float[], FftwFloatsFree>;
// n zeros (n >= 1); throws std::bad_alloc when out of memory.
FftwFloats allocateFftwFloats(size_t n);

// Real transforms of 2B points (B a power of two) with the spectrum held as
// separate real and imaginary parts of B + 1 bins each, the layout that lets
// the partition products run as plain vector loops. Plans are made and
// destroyed under the planner lock on the thread that constructs and
// destroys this; running them is thread-safe and never allocates. Every array
// handed in must come from allocateFftwFloats (at an offset that is a
// multiple of kAlignFloats).
class PartitionFft
{
public:
    static constexpr int kAlignFloats = 16;

    explicit PartitionFft(int partition);
    ~PartitionFft();
    PartitionFft(const PartitionFft&) = delete;
    PartitionFft& operator=(const PartitionFft&) = delete;

    int partition() const { return B; }
    // Bins per spectrum (B + 1), and the aligned stride between stored spectra.
    int bins() const { return B + 1; }
    int binStride() const { return (B + 1 + kAlignFloats - 1) / kAlignFloats * kAlignFloats; }

    // 2B samples to their unscaled spectrum.
    void forward(const float* time, float* re, float* im) const;
    // Spectrum to 2B samples, unscaled (2B times the inverse DFT); overwrites
    // the spectrum.
    void inverse(float* re, float* im, float* time) const;

private:
    int B;
    fftwf_plan_s* forwardPlan = nullptr;
    fftwf_plan_s* inversePlan = nullptr;
};
