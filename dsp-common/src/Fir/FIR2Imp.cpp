#include "Fir/FIR2Imp.h"

#include "Spectral/FftwPlanner.h"

#include <fftw3.h>

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

int FIR2Imp::gridSize(int L)
{
    if (L < 1024)
        return 512;
    // log2 L rounded to single precision before the ceiling, so that an exact
    // power of two keeps its own grid.
    const float log2L = static_cast<float>(std::log(static_cast<double>(L)) / std::log(2.0));
    return 1 << static_cast<int>(std::ceil(log2L));
}

namespace
{
// Sampled magnitude H[0..npt] by linear interpolation between the given
// points; a repeated frequency (a step) is spread over `lap` grid points.
std::vector<double> sampleMagnitude(int points, const float* freqIn, const float* mag, int npt)
{
    std::vector<float> freq(freqIn, freqIn + points);
    freq.front() = 0.0f;
    freq.back() = 1.0f;

    const int lap = npt / 25;
    std::vector<double> H(static_cast<size_t>(npt) + 1, 0.0);
    H[0] = mag[0];
    int nb = 1; // 1-based running start, H[j - 1] is grid point j
    for (int i = 0; i + 1 < points; ++i)
    {
        int ne;
        if (freq[i + 1] - freq[i] == 0.0f)
        {
            nb = static_cast<int>(std::ceil(nb - lap / 2.0));
            ne = nb + lap;
        }
        else
        {
            ne = static_cast<int>(std::floor(freq[i + 1] * static_cast<float>(npt + 1)));
        }
        if (ne >= nb)
        {
            for (int j = nb; j <= ne; ++j)
            {
                if (j < 1 || j > npt + 1)
                    continue; // outside the grid: only for inputs outside the contract
                const double t = ne == nb ? 0.0 : static_cast<double>(j - nb) / (ne - nb);
                H[static_cast<size_t>(j - 1)] = (1.0 - t) * mag[i] + t * mag[i + 1];
            }
        }
        nb = ne + 1;
    }
    return H;
}
} // namespace

void FIR2Imp::CreatFIR(int points, const float* freq, const float* mag, int L, float* out)
{
    if (points < 2 || L < 1)
        return;
    const int npt = gridSize(L);
    const int N = 2 * npt;
    const std::vector<double> H = sampleMagnitude(points, freq, mag, npt);

    auto* spectrum = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<size_t>(npt + 1)));
    auto* impulse = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(N)));
    if (spectrum == nullptr || impulse == nullptr)
    {
        fftw_free(spectrum);
        fftw_free(impulse);
        throw std::bad_alloc();
    }
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> guard(fftw_planner::lock());
        plan = fftw_plan_dft_c2r_1d(N, spectrum, impulse, FFTW_ESTIMATE);
    }

    // Linear phase for a delay of (L - 1) / 2; the Nyquist bin is left out.
    const double delay = (L - 1) / 2.0;
    for (int k = 0; k < npt; ++k)
    {
        const double phase = -delay * std::numbers::pi * k / npt;
        spectrum[k][0] = H[static_cast<size_t>(k)] * std::cos(phase);
        spectrum[k][1] = H[static_cast<size_t>(k)] * std::sin(phase);
    }
    spectrum[npt][0] = spectrum[npt][1] = 0.0;
    spectrum[0][1] = 0.0;
    fftw_execute(plan);

    for (int n = 0; n < L; ++n)
    {
        const double window = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * n / L);
        const double tap = n < N ? impulse[n] / N : 0.0;
        out[n] = static_cast<float>(tap * window);
    }

    {
        std::lock_guard<std::mutex> guard(fftw_planner::lock());
        fftw_destroy_plan(plan);
    }
    fftw_free(spectrum);
    fftw_free(impulse);
}
