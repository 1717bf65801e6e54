#pragma once

#include <cmath>
#include <vector>

// Plucked-note fixtures of the guitar-modelling tests.
namespace guitarmodelingtest
{
// Single notes starting at the given sample positions, each ringing (a sine
// decaying over 2 s, a new pitch each time) until the next one starts; the
// last one rings until `end`, then silence up to `length`.
inline std::vector<float> plucks(double rate, const std::vector<long>& starts, long end, long length,
                                 float amplitude = 0.2f)
{
    static constexpr double kPitches[] = {196.0, 247.0, 294.0, 330.0, 392.0, 440.0, 523.0};
    std::vector<float> x(static_cast<size_t>(length), 0.0f);
    for (size_t k = 0; k < starts.size(); ++k)
    {
        const long from = starts[k];
        const long to = k + 1 < starts.size() ? starts[k + 1] : end;
        const double f = kPitches[k % 7];
        for (long i = from; i < to && i < length; ++i)
        {
            const double t = static_cast<double>(i - from) / rate;
            x[static_cast<size_t>(i)] =
                static_cast<float>(amplitude * std::exp(-t / 2.0) * std::sin(2.0 * M_PI * f * t));
        }
    }
    return x;
}

// Sample positions of notes `spacing` seconds apart from `first` seconds.
inline std::vector<long> evenStarts(double rate, double first, double spacing, int count)
{
    std::vector<long> s;
    for (int k = 0; k < count; ++k)
        s.push_back(std::lround((first + k * spacing) * rate));
    return s;
}
} // namespace guitarmodelingtest
