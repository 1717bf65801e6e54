#include "Fir/PartitionFft.h"

#include "Core/TapSums.h"
#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"
#include "Spectral/FftwPlanner.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <new>

void FftwFloatsFree::operator()(float* p) const
{
    fftwf_free(p);
}

FftwFloats allocateFftwFloats(size_t n)
{
    auto* p = static_cast<float*>(fftwf_malloc(sizeof(float) * (n == 0 ? 1 : n)));
    if (p == nullptr)
        throw std::bad_alloc();
    for (size_t i = 0; i < n; ++i)
        p[i] = 0.0f;
    return FftwFloats(p);
}

namespace
{
using tapsums::load8;
using tapsums::store8;
using tapsums::HeldLanes8;

// With z[n] = x[2n] + i x[2n+1] and Z its B-point transform, the even and
// odd samples' spectra are E[k] = (Z[k] + conj Z[B-k]) / 2 and
// O[k] = (Z[k] - conj Z[B-k]) / 2i, and X[k] = E[k] + W^k O[k] with
// W = e^(-i pi / B). Bins k and B - k come from the same pair of Z, so each
// pair is turned in place: X[k] = E + T, X[B-k] = conj(E - T), T = W^k O.
// T is a float or eight of them (bins k.. against B - k, B - k - 1, ..).
template <typename T>
[[gnu::always_inline]] inline void splitPair(T& re, T& im, T& reMirror, T& imMirror, const T& wr, const T& wi)
{
    const T ar = re, ai = im, br = reMirror, bi = imMirror;
    const T er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
    const T orr = 0.5f * (ai + bi), oi = 0.5f * (br - ar);
    const T tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
    re = er + tr;
    im = ei + ti;
    reMirror = er - tr;
    imMirror = ti - ei;
}

// The reverse: from X[k] and X[B-k], S = X[k] + conj X[B-k] and
// U = conj(W^k) (X[k] - conj X[B-k]) give Z[k] = S + iU and
// Z[B-k] = conj S + i conj U (twice the pair's share, which keeps the
// inverse unscaled).
template <typename T>
[[gnu::always_inline]] inline void mergePair(T& re, T& im, T& reMirror, T& imMirror, const T& wr, const T& wi)
{
    const T ar = re, ai = im, cr = reMirror, ci = imMirror;
    const T sr = ar + cr, si = ai - ci;
    const T dr = ar - cr, di = ai + ci;
    const T ur = wr * dr + wi * di, ui = wr * di - wi * dr;
    re = sr - ui;
    im = si + ur;
    reMirror = sr + ui;
    imMirror = ur - si;
}

// Runs `pair` over bins 1 .. B/2 with their mirrors B - 1 .. B/2. From
// B = 16 on, eight pairs at a time: the groups k0 = 1, 9, .., B/2 - 7 meet
// their mirrors only in bin B/2, its own mirror, whose two results agree.
template <bool kSplit>
[[gnu::always_inline]] inline void allPairs(float* re, float* im, const float* wr, const float* wi, int B)
{
    const int half = B / 2;
    if (B >= 16)
    {
        for (int k = 1; k + 7 <= half; k += 8)
        {
            const int j = B - k - 7;
            // Loaded into registers first: as a template argument the lane
            // type loses its 4-byte alignment, and a reference to it would
            // claim a vector's alignment for these unaligned bins.
            HeldLanes8 r = load8(re + k), i = load8(im + k);
            HeldLanes8 rm = load8(re + j), im8 = load8(im + j);
            rm = __builtin_shufflevector(rm, rm, 7, 6, 5, 4, 3, 2, 1, 0);
            im8 = __builtin_shufflevector(im8, im8, 7, 6, 5, 4, 3, 2, 1, 0);
            const HeldLanes8 twiddleRe = load8(wr + k), twiddleIm = load8(wi + k);
            if (kSplit)
                splitPair<HeldLanes8>(r, i, rm, im8, twiddleRe, twiddleIm);
            else
                mergePair<HeldLanes8>(r, i, rm, im8, twiddleRe, twiddleIm);
            store8(re + k, r);
            store8(im + k, i);
            store8(re + j, __builtin_shufflevector(rm, rm, 7, 6, 5, 4, 3, 2, 1, 0));
            store8(im + j, __builtin_shufflevector(im8, im8, 7, 6, 5, 4, 3, 2, 1, 0));
        }
        return;
    }
    for (int k = 1; k <= half; ++k)
    {
        float r = re[k], i = im[k], rm = re[B - k], imm = im[B - k];
        if (kSplit)
            splitPair<float>(r, i, rm, imm, wr[k], wi[k]);
        else
            mergePair<float>(r, i, rm, imm, wr[k], wi[k]);
        re[k] = r;
        im[k] = i;
        re[B - k] = rm;
        im[B - k] = imm;
    }
}

MIVO_VECTOR_CLONES void splitAll(float* re, float* im, const float* wr, const float* wi, int B)
{
    allPairs<true>(re, im, wr, wi, B);
}

MIVO_VECTOR_CLONES void mergeAll(float* re, float* im, const float* wr, const float* wi, int B)
{
    allPairs<false>(re, im, wr, wi, B);
}

// Four lanes at a time: each shuffle stays within one 16-byte register, a
// single instruction on every x86-64 (eight-lane shuffles cross the halves
// of an AVX register, which some processors split into several steps).
typedef float Lanes4 __attribute__((vector_size(16)));
using vectorlanes::loadAs;
using vectorlanes::storeFrom;

MIVO_VECTOR_CLONES void deinterleave(const float* __restrict time, float* __restrict even, float* __restrict odd, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Lanes4 a = loadAs<Lanes4>(time + 2 * i), b = loadAs<Lanes4>(time + 2 * i + 4);
        storeFrom<Lanes4>(even + i, __builtin_shufflevector(a, b, 0, 2, 4, 6));
        storeFrom<Lanes4>(odd + i, __builtin_shufflevector(a, b, 1, 3, 5, 7));
    }
    for (; i < n; ++i)
    {
        even[i] = time[2 * i];
        odd[i] = time[2 * i + 1];
    }
}

MIVO_VECTOR_CLONES void interleave(const float* __restrict even, const float* __restrict odd, float* __restrict time, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Lanes4 a = loadAs<Lanes4>(even + i), b = loadAs<Lanes4>(odd + i);
        storeFrom<Lanes4>(time + 2 * i, __builtin_shufflevector(a, b, 0, 4, 1, 5));
        storeFrom<Lanes4>(time + 2 * i + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
    }
    for (; i < n; ++i)
    {
        time[2 * i] = even[i];
        time[2 * i + 1] = odd[i];
    }
}
} // namespace

PartitionFft::PartitionFft(int partition) : B(partition)
{
    const int half = B / 2;
    twiddleRe.resize(static_cast<size_t>(half + 1));
    twiddleIm.resize(static_cast<size_t>(half + 1));
    const double pi = 3.14159265358979323846;
    for (int k = 0; k <= half; ++k)
    {
        twiddleRe[static_cast<size_t>(k)] = static_cast<float>(std::cos(pi * k / B));
        twiddleIm[static_cast<size_t>(k)] = static_cast<float>(-std::sin(pi * k / B));
    }
    if (half > 0)
    {
        // Exactly -i, so that the middle bin, its own pair, is written alike twice.
        twiddleRe[static_cast<size_t>(half)] = 0.0f;
        twiddleIm[static_cast<size_t>(half)] = -1.0f;
    }
    FftwFloats spectrum = allocateFftwFloats(static_cast<size_t>(spectrumFloats()));
    FftwFloats work = allocateFftwFloats(static_cast<size_t>(spectrumFloats()));
    float* re = realParts(spectrum.get());
    float* im = imaginaryParts(spectrum.get());
    float* workRe = realParts(work.get());
    float* workIm = imaginaryParts(work.get());
    fftwf_iodim dim{B, 1, 1};
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    // Estimated plans: made in microseconds and the same on every machine, so
    // every run rounds alike.
    forwardPlan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, workRe, workIm, re, im, FFTW_ESTIMATE);
    inversePlan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, workIm, workRe, FFTW_ESTIMATE);
    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        if (forwardPlan != nullptr)
            fftwf_destroy_plan(forwardPlan);
        if (inversePlan != nullptr)
            fftwf_destroy_plan(inversePlan);
        throw std::bad_alloc();
    }
}

PartitionFft::~PartitionFft()
{
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    fftwf_destroy_plan(forwardPlan);
    fftwf_destroy_plan(inversePlan);
}

void PartitionFft::forward(const float* time, float* spectrum, float* work) const
{
    float* re = realParts(spectrum);
    float* im = imaginaryParts(spectrum);
    float* workRe = realParts(work);
    float* workIm = imaginaryParts(work);
    deinterleave(time, workRe, workIm, B);
    fftwf_execute_split_dft(forwardPlan, workRe, workIm, re, im);
    const float r0 = re[0], i0 = im[0];
    re[0] = r0 + i0;
    im[0] = 0.0f;
    re[B] = r0 - i0;
    im[B] = 0.0f;
    splitAll(re, im, twiddleRe.data(), twiddleIm.data(), B);
}

void PartitionFft::inverse(float* spectrum, float* time, float* work) const
{
    float* re = realParts(spectrum);
    float* im = imaginaryParts(spectrum);
    const float r0 = re[0], rB = re[B];
    re[0] = r0 + rB;
    im[0] = r0 - rB;
    mergeAll(re, im, twiddleRe.data(), twiddleIm.data(), B);
    float* workRe = realParts(work);
    float* workIm = imaginaryParts(work);
    fftwf_execute_split_dft(inversePlan, im, re, workIm, workRe);
    interleave(workRe, workIm, time, B);
}
