#include "Fir/MinPhaseTransform.h"

#include "Spectral/FftwPlanner.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace fir
{
int minPhaseTransformLength(int kernelLen, int lenMult)
{
    const long wanted = static_cast<long>(kernelLen) * std::max(lenMult, 1);
    long len = 1;
    while (len < wanted)
        len <<= 1;
    return static_cast<int>(len);
}

namespace
{
// The buffers and plans of one transform length, released on every exit.
struct CepstrumWork
{
    explicit CepstrumWork(int length) : len(length)
    {
        time = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(len)));
        bins = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(len / 2 + 1)));
        if (time == nullptr || bins == nullptr)
        {
            release();
            throw std::bad_alloc();
        }
        std::lock_guard<std::mutex> guard(fftw_planner::lock());
        forward = fftw_plan_dft_r2c_1d(len, time, bins, FFTW_ESTIMATE);
        inverse = fftw_plan_dft_c2r_1d(len, bins, time, FFTW_ESTIMATE);
    }
    ~CepstrumWork() { release(); }
    CepstrumWork(const CepstrumWork&) = delete;
    CepstrumWork& operator=(const CepstrumWork&) = delete;

    void release()
    {
        {
            std::lock_guard<std::mutex> guard(fftw_planner::lock());
            if (forward != nullptr)
                fftw_destroy_plan(forward);
            if (inverse != nullptr)
                fftw_destroy_plan(inverse);
        }
        forward = inverse = nullptr;
        fftw_free(time);
        fftw_free(bins);
        time = nullptr;
        bins = nullptr;
    }

    int len;
    double* time = nullptr;
    fftw_complex* bins = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

// Magnitudes this far below the loudest bin are raised to it before the
// logarithm (-240 dB): a spectral zero would give minus infinity, and the
// clamp is far below any single- or double-precision filter's stop band.
constexpr double kLogFloor = 1e-12;
} // namespace

void calcMinPhaseTransform(double* kernel, int kernelLen, int lenMult)
{
    if (kernel == nullptr || kernelLen < 1)
        return;
    const int len = minPhaseTransformLength(kernelLen, lenMult);
    const int half = len / 2;
    CepstrumWork w(len);

    std::fill(w.time, w.time + len, 0.0);
    std::copy(kernel, kernel + kernelLen, w.time);
    fftw_execute(w.forward);

    double peak = 0.0;
    for (int k = 0; k <= half; ++k)
        peak = std::max(peak, std::hypot(w.bins[k][0], w.bins[k][1]));
    if (!(peak > 0.0) || !std::isfinite(peak))
        return; // nothing to transform (silent kernel) or not a usable one

    // Real cepstrum of the log magnitude.
    const double floor = peak * kLogFloor;
    for (int k = 0; k <= half; ++k)
    {
        w.bins[k][0] = std::log(std::max(std::hypot(w.bins[k][0], w.bins[k][1]), floor));
        w.bins[k][1] = 0.0;
    }
    fftw_execute(w.inverse);
    for (int n = 0; n < len; ++n)
        w.time[n] /= len;

    // Fold onto positive quefrencies: the causal part of the cepstrum belongs
    // to the minimum-phase filter with this magnitude.
    for (int n = 1; n < half; ++n)
        w.time[n] *= 2.0;
    for (int n = half + 1; n < len; ++n)
        w.time[n] = 0.0;

    // Back to the spectrum and through the exponential.
    fftw_execute(w.forward);
    for (int k = 0; k <= half; ++k)
    {
        const double magnitude = std::exp(w.bins[k][0]);
        const double phase = w.bins[k][1];
        w.bins[k][0] = magnitude * std::cos(phase);
        w.bins[k][1] = magnitude * std::sin(phase);
    }
    fftw_execute(w.inverse);

    // FFTW's inverse is unscaled: dividing by the length restores the gain.
    for (int n = 0; n < kernelLen; ++n)
        kernel[n] = w.time[n] / len;
}
} // namespace fir
