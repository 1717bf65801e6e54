#include "Spectral/VlmFFTWrapper.h"

#include "Core/FastTrig.h"
#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"
#include "Core/VectorOps.h"
#include "Spectral/FftwPlanner.h"

#include <fftw3.h>

#include <cmath>
#include <initializer_list>
#include <new>
#include <numbers>

namespace
{
float* allocateAligned(int count)
{
    auto* p = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<size_t>(count)));
    if (p == nullptr)
        throw std::bad_alloc();
    vops::clear(p, count);
    return p;
}

using vectorlanes::Lanes8;

// p[7], p[6], ..., p[0]: the pairs k and N/2 - k meet lane by lane. The
// shuffle both GCC and Clang know (GCC's __builtin_shuffle is its own).
__attribute__((always_inline)) inline Lanes8 loadReversed8(const float* p)
{
    const Lanes8 v = vectorlanes::load8(p);
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

// One bin pair of the split or join: (A + B) + sign x i W^(sign k) (A - B),
// written out for unpack (sign -1) and pack (sign +1) alike:
//   unpack: re = sr + (c di - s dr), im = si - (c dr + s di)
//   pack:   re = sr - (s dr + c di), im = si + (c dr - s di)
template <typename T>
__attribute__((always_inline)) inline void unpackPair(T ar, T ai, T br, T bi, T c, T s, T& outRe, T& outIm)
{
    const T sr = ar + br, si = ai - bi, dr = ar - br, di = ai + bi;
    outRe = sr + (c * di - s * dr);
    outIm = si - (c * dr + s * di);
}

template <typename T>
__attribute__((always_inline)) inline void packPair(T ar, T ai, T br, T bi, T c, T s, T& outRe, T& outIm)
{
    const T sr = ar + br, si = ai - bi, dr = ar - br, di = ai + bi;
    outRe = sr - (s * dr + c * di);
    outIm = si + (c * dr - s * di);
}

// Bins 1 .. half - 1 of either pass, eight at a time, then the rest.
template <bool unpack>
__attribute__((always_inline)) inline void pairPass(const float* ar, const float* ai, const float* c, const float* s,
                                                    float* outRe, float* outIm, int half)
{
    int k = 1;
    for (; k + 8 <= half; k += 8)
    {
        Lanes8 r, i;
        const Lanes8 a = vectorlanes::load8(ar + k), b = vectorlanes::load8(ai + k);
        const Lanes8 br = loadReversed8(ar + half - k - 7), bi = loadReversed8(ai + half - k - 7);
        const Lanes8 ck = vectorlanes::load8(c + k), sk = vectorlanes::load8(s + k);
        if constexpr (unpack)
            unpackPair(a, b, br, bi, ck, sk, r, i);
        else
            packPair(a, b, br, bi, ck, sk, r, i);
        vectorlanes::store8(outRe + k, r);
        vectorlanes::store8(outIm + k, i);
    }
    for (; k < half; ++k)
    {
        if constexpr (unpack)
            unpackPair(ar[k], ai[k], ar[half - k], ai[half - k], c[k], s[k], outRe[k], outIm[k]);
        else
            packPair(ar[k], ai[k], ar[half - k], ai[half - k], c[k], s[k], outRe[k], outIm[k]);
    }
}

void freeAligned(float*& p)
{
    if (p != nullptr)
        fftwf_free(p);
    p = nullptr;
}
} // namespace

VlmFFTWrapper::~VlmFFTWrapper()
{
    status_free();
    freeAligned(work);
}

void VlmFFTWrapper::releasePlans()
{
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    if (forwardPlan != nullptr)
        fftwf_destroy_plan(forwardPlan);
    if (inversePlan != nullptr)
        fftwf_destroy_plan(inversePlan);
    for (fftwf_plan_s* p : {halfForwardPlan, halfInversePlan})
        if (p != nullptr)
            fftwf_destroy_plan(p);
    forwardPlan = nullptr;
    inversePlan = nullptr;
    halfForwardPlan = nullptr;
    halfInversePlan = nullptr;
}

void VlmFFTWrapper::status_free()
{
    releasePlans();
    re.reset();
    im.reset();
    freeAligned(bins);
    freeAligned(timeOut);
}

void VlmFFTWrapper::status_init(int frameSize, int windowType)
{
    status_free();

    if (frameSize != N)
    {
        freeAligned(work);
        work = allocateAligned(frameSize);
    }
    else
    {
        vops::clear(work, N);
    }
    N = frameSize;
    windowKind = windowType;
    windowBuf.resizeTo(N);
    vops::clear(windowBuf.data, N);
    log2N = static_cast<int32_t>(std::floor(std::log2(static_cast<float>(N))));

    const int half = N / 2;
    re.resizeTo(half);
    im.resizeTo(half);
    bins = allocateAligned(2 * (half + 1));
    timeOut = allocateAligned(N);
    {
        std::lock_guard<std::mutex> guard(fftw_planner::lock());
        auto* spectrum = reinterpret_cast<fftwf_complex*>(bins);
        forwardPlan = fftwf_plan_dft_r2c_1d(N, work, spectrum, FFTW_ESTIMATE);
        inversePlan = fftwf_plan_dft_c2r_1d(N, spectrum, timeOut, FFTW_ESTIMATE);
    }
    if (forwardPlan == nullptr || inversePlan == nullptr)
        throw std::bad_alloc();
    if (halfLength)
        planHalfLength();

    float* w = windowBuf.data;
    if (windowType == kHann)
    {
        const double step = 2.0 * std::numbers::pi / N;
        for (int n = 0; n < N; ++n)
            w[n] = static_cast<float>(0.5 * (1.0 - std::cos(step * n)));
    }
    else
    {
        vops::fill(1.0f, w, N);
    }
}

void VlmFFTWrapper::setHalfLengthComplex(bool on)
{
    if (on == halfLength)
        return;
    halfLength = on;
    if (N > 0)
        status_init(N, windowKind);
}

void VlmFFTWrapper::planHalfLength()
{
    const int half = N / 2;
    twiddleCos.resizeTo(half);
    twiddleSin.resizeTo(half);
    halfRe.resizeTo(half);
    halfIm.resizeTo(half);
    const double step = 2.0 * std::numbers::pi / N;
    for (int k = 0; k < half; ++k)
    {
        twiddleCos.data[k] = static_cast<float>(std::cos(step * k));
        twiddleSin.data[k] = static_cast<float>(std::sin(step * k));
    }
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    auto* frame = reinterpret_cast<fftwf_complex*>(work);
    auto* spectrum = reinterpret_cast<fftwf_complex*>(bins);
    auto* time = reinterpret_cast<fftwf_complex*>(timeOut);
    halfForwardPlan = fftwf_plan_dft_1d(half, frame, spectrum, FFTW_FORWARD, FFTW_ESTIMATE);
    halfInversePlan = fftwf_plan_dft_1d(half, spectrum, time, FFTW_BACKWARD, FFTW_ESTIMATE);
    if (halfForwardPlan == nullptr || halfInversePlan == nullptr)
        throw std::bad_alloc();
}

// Z = FFT of z[m] = x[2m] + i x[2m + 1] over M = N/2 points. With A = Z[k] and
// B = conj(Z[M - k]), 2 X[k] = (A + B) - i W^k (A - B), W = exp(-2 pi i / N);
// 2 X[0] and 2 X[M] come from Z[0] alone.
MIVO_VECTOR_CLONES void VlmFFTWrapper::unpackHalfLength()
{
    const int half = N / 2;
    // Split first, so that the pairs below read plain arrays forwards and
    // backwards and write arrays that they do not read.
    float* __restrict zr = halfRe.data;
    float* __restrict zi = halfIm.data;
    const float* __restrict z = bins;
    for (int k = 0; k < half; ++k)
    {
        zr[k] = z[2 * k];
        zi[k] = z[2 * k + 1];
    }
    re.data[0] = 2.0f * (zr[0] + zi[0]);
    im.data[0] = 2.0f * (zr[0] - zi[0]);
    pairPass<true>(zr, zi, twiddleCos.data, twiddleSin.data, re.data, im.data, half);
}

// The way back: with A = P[k] and B = conj(P[M - k]) for the packed P = 2 X,
// (A + B) + i W^-k (A - B) is four times the FFT of z; element 0 packs the DC
// and Nyquist values.
MIVO_VECTOR_CLONES void VlmFFTWrapper::packHalfLength()
{
    const int half = N / 2;
    float* __restrict zr = halfRe.data;
    float* __restrict zi = halfIm.data;
    zr[0] = re.data[0] + im.data[0];
    zi[0] = re.data[0] - im.data[0];
    pairPass<false>(re.data, im.data, twiddleCos.data, twiddleSin.data, zr, zi, half);
    float* __restrict z = bins;
    for (int k = 0; k < half; ++k)
    {
        z[2 * k] = zr[k];
        z[2 * k + 1] = zi[k];
    }
}

void VlmFFTWrapper::reset()
{
    if (work != nullptr)
        vops::clear(work, N);
    if (windowBuf.data != nullptr)
        vops::clear(windowBuf.data, windowBuf.count);
}

MIVO_VECTOR_CLONES void VlmFFTWrapper::forward_transform(const float* frame)
{
    if (forwardPlan == nullptr)
        return;
    vops::mul(frame, windowBuf.data, work, N);
    if (halfForwardPlan != nullptr)
    {
        fftwf_execute(halfForwardPlan);
        unpackHalfLength();
        return;
    }
    fftwf_execute(forwardPlan);

    // FFTW gives X[0..N/2]; store it doubled in the packed layout.
    const int half = N / 2;
    re.data[0] = 2.0f * bins[0];
    im.data[0] = 2.0f * bins[2 * half];
    for (int k = 1; k < half; ++k)
    {
        re.data[k] = 2.0f * bins[2 * k];
        im.data[k] = 2.0f * bins[2 * k + 1];
    }
}

MIVO_VECTOR_CLONES void VlmFFTWrapper::inverse_transform(float* out)
{
    if (inversePlan == nullptr)
        return;
    if (halfInversePlan != nullptr)
    {
        // The time samples come out interleaved as z, that is in order.
        packHalfLength();
        fftwf_execute(halfInversePlan);
        vops::scale(timeOut, 1.0f / static_cast<float>(2 * N), out, N);
        return;
    }
    const int half = N / 2;
    bins[0] = re.data[0];
    bins[1] = 0.0f;
    bins[2 * half] = im.data[0];
    bins[2 * half + 1] = 0.0f;
    for (int k = 1; k < half; ++k)
    {
        bins[2 * k] = re.data[k];
        bins[2 * k + 1] = im.data[k];
    }
    fftwf_execute(inversePlan);
    // The packed spectrum is twice the DFT and FFTW's inverse is unscaled:
    // 1 / (2N) brings the frame back to its own level.
    vops::scale(timeOut, 1.0f / static_cast<float>(2 * N), out, N);
}

void VlmFFTWrapper::get_magnitude(float* out, int n) const
{
    fast_trig::halfMagnitude(re.data, im.data, out, n);
}

void VlmFFTWrapper::get_phase(float* out, int n) const
{
    fast_trig::atan2(im.data, re.data, out, n);
}

void VlmFFTWrapper::polar_to_rect(const float* magnitude, const float* phase, int n)
{
    // Scaled in groups on the stack: no work buffer to size, no allocation.
    constexpr int kGroup = 64;
    float rho[kGroup];
    for (int k = 0; k < n; k += kGroup)
    {
        const int count = n - k < kGroup ? n - k : kGroup;
        vops::scale(magnitude + k, 2.0f, rho, count);
        fast_trig::polarToRect(rho, phase + k, re.data + k, im.data + k, count);
    }
}

void VlmFFTWrapper::get_acf(float* out, int n)
{
    if (inversePlan == nullptr)
        return;
    const int half = N / 2;
    const int h = n / 2 < half ? n / 2 : half;
    for (int k = 0; k < h; ++k)
    {
        const float magnitude = std::sqrt(re.data[k] * re.data[k] + im.data[k] * im.data[k]) * 0.5f;
        re.data[k] = magnitude * magnitude; // power |X[k]|^2, element 0 with the Nyquist term folded in
        im.data[k] = 0.0f;
    }
    for (int k = h; k < half; ++k)
        re.data[k] = im.data[k] = 0.0f;
    for (int k = 0; k < half; ++k)
    {
        bins[2 * k] = re.data[k];
        bins[2 * k + 1] = 0.0f;
    }
    bins[2 * half] = bins[2 * half + 1] = 0.0f; // Nyquist power dropped
    fftwf_execute(inversePlan);
    const int count = n < N ? n : N;
    vops::scale(timeOut, 1.0f / static_cast<float>(N), out, count);
}
