#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Helpers of the tone-matching tests.
namespace tonematchtest
{
// |H(f)| in dB of taps h, f as a fraction of the rate.
inline double responseDb(const std::vector<float>& h, double fraction)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * fraction;
    for (size_t k = 0; k < h.size(); ++k)
        sum += static_cast<double>(h[k]) * std::polar(1.0, -w * static_cast<double>(k));
    return 20.0 * std::log10(std::abs(sum));
}

// Index of the tap holding half of the energy: small for a minimum-phase
// filter, about the middle for a linear-phase one.
inline size_t energyCentre(const std::vector<float>& h)
{
    double total = 0.0;
    for (float v : h)
        total += static_cast<double>(v) * v;
    double running = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        running += static_cast<double>(h[i]) * h[i];
        if (running >= total / 2.0)
            return i;
    }
    return h.size();
}

inline bool allFinite(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Plain convolution, the first `n` samples of x * h.
inline std::vector<float> convolve(const std::vector<float>& x, const std::vector<float>& h, size_t n)
{
    std::vector<float> y(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        double s = 0.0;
        for (size_t j = 0; j < h.size() && j <= i; ++j)
            if (i - j < x.size())
                s += static_cast<double>(h[j]) * x[i - j];
        y[i] = static_cast<float>(s);
    }
    return y;
}
} // namespace tonematchtest
