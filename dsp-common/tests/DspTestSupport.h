#pragma once

#include "TestSupport/Noise.h"

#include "Filters/BiquadDesign.h"
#include "TestSupport/RateScope.h"

#include <cmath>
#include <complex>
#include <random>
#include <vector>

// Helpers shared by the building-block tests.
namespace dsptest
{
inline constexpr float kSixRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

using testsupport::RateScope;

// |H(e^jw)| of a section at frequency f.
inline double magnitude(const BiquadCoeffs& c, double f, double rate)
{
    const double w = 2.0 * M_PI * f / rate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    const auto num = static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2;
    const auto den = 1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2;
    return std::abs(num / den);
}

inline double dcGain(const BiquadCoeffs& c)
{
    return (static_cast<double>(c.b0) + c.b1 + c.b2) / (1.0 + static_cast<double>(c.a1) + c.a2);
}

// Both poles strictly inside the unit circle (the stability triangle of a
// second-order denominator 1 + a1 z^-1 + a2 z^-2), as the stored floats give it.
inline bool isStable(const BiquadCoeffs& c)
{
    const double a1 = c.a1, a2 = c.a2;
    return std::isfinite(a1) && std::isfinite(a2) && std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

inline double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// The largest magnitude of v from index `from` on (0 for an empty range).
inline float peakFrom(const std::vector<float>& v, size_t from)
{
    float p = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        p = std::fmax(p, std::fabs(v[i]));
    return p;
}

inline std::vector<float> impulse(int n)
{
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    if (n > 0)
        v[0] = 1.0f;
    return v;
}

inline std::vector<float> sine(int n, double f, double rate, float amplitude = 1.0f)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * f * i / rate));
    return v;
}
// Seeded uniform noise over the full scale -1..1.
inline std::vector<float> fullScaleNoise(int n, unsigned seed)
{
    return testsupport::uniformNoise(n, 1.0f, seed);
}

// Seeded block lengths from 1 to 4096, as hosts may change them block by block.
inline std::vector<int> randomBlockLengths(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(1, 4096);
    std::vector<int> lengths(static_cast<size_t>(count));
    for (auto& n : lengths)
        n = d(rng);
    return lengths;
}
} // namespace dsptest
