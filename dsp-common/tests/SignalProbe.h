#pragma once

// Helpers of the spectral and pitch tests: test tones and a frequency
// estimate of a processed signal.
#include <cmath>
#include <numbers>
#include <vector>

namespace signal_probe
{
inline std::vector<float> sine(double hz, double rate, int samples, double amplitude = 0.5, int silentLead = 0)
{
    std::vector<float> v(static_cast<size_t>(samples), 0.0f);
    for (int i = silentLead; i < samples; ++i)
        v[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * (i - silentLead) / rate));
    return v;
}

// Hann-windowed copy of x, for the frequency scans below.
inline std::vector<double> hannWindowed(const float* x, int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n)) * x[i];
    return v;
}

// DFT magnitude of an already windowed signal at hz (a rotating phasor
// instead of a sine and cosine per sample keeps long scans quick).
inline double magnitudeAt(const std::vector<double>& windowed, double hz, double rate)
{
    const double step = 2.0 * std::numbers::pi * hz / rate;
    const double c = std::cos(step), s = std::sin(step);
    double pr = 1.0, pi = 0.0, re = 0.0, im = 0.0;
    for (double v : windowed)
    {
        re += v * pr;
        im -= v * pi;
        const double next = pr * c - pi * s;
        pi = pr * s + pi * c;
        pr = next;
    }
    return std::hypot(re, im);
}

// Strongest frequency between lo and hi Hz: a 1 Hz scan refined to 0.05 Hz.
inline double dominantFrequency(const float* x, int n, double rate, double lo = 30.0, double hi = 2000.0)
{
    const auto windowed = hannWindowed(x, n);
    double best = lo, bestMag = -1.0;
    for (double f = lo; f <= hi; f += 1.0)
    {
        const double m = magnitudeAt(windowed, f, rate);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    const double centre = best;
    for (double f = centre - 1.0; f <= centre + 1.0; f += 0.05)
    {
        const double m = magnitudeAt(windowed, f, rate);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    return best;
}

// |H| of an FIR at a frequency normalised to Nyquist = 1.
template <typename T>
double firMagnitudeAt(const std::vector<T>& taps, double normalisedFreq)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < taps.size(); ++n)
    {
        re += taps[n] * std::cos(std::numbers::pi * normalisedFreq * static_cast<double>(n));
        im -= taps[n] * std::sin(std::numbers::pi * normalisedFreq * static_cast<double>(n));
    }
    return std::hypot(re, im);
}

inline double rms(const float* x, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return n > 0 ? std::sqrt(s / n) : 0.0;
}
} // namespace signal_probe
