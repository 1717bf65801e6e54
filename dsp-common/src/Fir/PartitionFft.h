#pragma once

#include <cstddef>
#include <memory>
#include <vector>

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
// the partition products run as plain vector loops. The 2B real samples run
// as B complex ones (even samples real, odd imaginary) through one in-place
// complex transform (out of place and at unit stride, where FFTW's estimated
// plans use its vector codelets), and the halves are told apart here. Plans are made and destroyed under the
// planner lock on the thread that constructs and destroys this; running them
// is thread-safe (all work happens in the arrays handed in, one work array
// per thread) and never allocates. Every array handed in must come from allocateFftwFloats (at an
// offset that is a multiple of kAlignFloats). A spectrum is one array of
// 2 binStride() floats: the real parts, then from binStride() on the
// imaginary ones (FFTW's plans hold that distance).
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

    int spectrumFloats() const { return 2 * binStride(); }
    static float* realParts(float* spectrum) { return spectrum; }
    float* imaginaryParts(float* spectrum) const { return spectrum + binStride(); }

    // 2B samples to their unscaled spectrum; floats past bin B are left as
    // they are. `work` is a spectrum-sized array for the transform.
    void forward(const float* time, float* spectrum, float* work) const;
    // Spectrum to 2B samples, unscaled (2B times the inverse DFT; the
    // imaginary parts of bins 0 and B are ignored); overwrites the spectrum.
    void inverse(float* spectrum, float* time, float* work) const;

private:
    int B;
    // B-point complex transforms, work to spectrum and back; the inverse one
    // runs the forward transform with real and imaginary parts swapped on
    // the way in and out.
    fftwf_plan_s* forwardPlan = nullptr;
    fftwf_plan_s* inversePlan = nullptr;
    // e^(-i pi k / B) for k = 0 .. B / 2.
    std::vector<float> twiddleRe, twiddleIm;
};
