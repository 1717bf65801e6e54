/*
 * Renders a voicing by sending a unit impulse through its filters. renderImpulse designs each
 * section for the requested rate, checks it, runs it in place over the buffer, then adds the
 * reflections and fades the tail. Because sections are designed afresh per rate, the same voicing
 * can be rendered at several rates.
 */
#include "Voicing.h"

#include <cmath>
#include <complex>
#include <stdexcept>

namespace cabgen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
// Highest design frequency relative to the rate.
constexpr double kTopFraction = 0.45;

void runBiquad(const Biquad& c, std::vector<double>& x)
{
    // Transposed direct form II, with the state starting at rest. Input and output share the
    // buffer, so v is overwritten only after both states have used it.
    double s1 = 0.0, s2 = 0.0;
    for (double& v : x)
    {
        const double y = c.b0 * v + s1;
        s1 = c.b1 * v + s2 - c.a1 * y;
        s2 = c.b2 * v - c.a2 * y;
        v = y;
    }
}

// The low-passed copy is completed before anything is added, so a reflection doesn't feed back
// into itself. The next reflection, however, does see this one's output. A delay of 0.5 ms at
// 44100 Hz rounds to 22 samples; one at or past the end of the buffer adds nothing.
void addReflection(const Reflection& r, double rate, std::vector<double>& x)
{
    const int delay = static_cast<int>(std::lround(r.delayMs * 0.001 * rate));
    const double p = std::exp(-2.0 * kPi * r.lowPassHz / rate);
    std::vector<double> lowPassed(x.size());
    double state = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        state = (1.0 - p) * x[i] + p * state;
        lowPassed[i] = state;
    }
    for (size_t i = x.size(); i-- > static_cast<size_t>(delay);)
        x[i] += r.gain * lowPassed[i - static_cast<size_t>(delay)];
}
} // namespace

bool designSection(const Section& s, double rate, Biquad& out)
{
    double f = s.freq;
    const double top = kTopFraction * rate;
    // At 22050 Hz the limit is 9922.5 Hz: a 12 kHz peak is dropped with out untouched, while a 12
    // kHz shelf is moved down to the limit.
    if (f >= top)
    {
        if (s.kind != SectionKind::HighShelf && s.kind != SectionKind::LowShelf)
            return false;
        f = top;
    }
    // The divisor is 40 because A is the square root of the linear gain: the peak and shelf forms
    // reach A squared, so 20 dB gives A = 3.16 and a gain of 10. The pass designs ignore gainDb.
    const double A = std::pow(10.0, s.gainDb / 40.0);
    const double w = 2.0 * kPi * f / rate;
    const double cw = std::cos(w), sw = std::sin(w);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (s.kind)
    {
    case SectionKind::Peak:
    {
        const double alpha = sw / (2.0 * s.shape);
        b0 = 1 + alpha * A;
        b1 = -2 * cw;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cw;
        a2 = 1 - alpha / A;
        break;
    }
    case SectionKind::LowPass:
    case SectionKind::HighPass:
    {
        const double alpha = sw / (2.0 * s.shape);
        const bool low = s.kind == SectionKind::LowPass;
        const double k = low ? (1 - cw) / 2 : (1 + cw) / 2;
        b0 = k;
        b1 = low ? 2 * k : -2 * k;
        b2 = k;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    }
    case SectionKind::LowShelf:
    case SectionKind::HighShelf:
    {
        // A slope of up to 1 keeps the value under the root at 2 or more.
        const double alpha = sw / 2.0 * std::sqrt((A + 1 / A) * (1 / s.shape - 1) + 2);
        const double k = 2 * std::sqrt(A) * alpha;
        if (s.kind == SectionKind::LowShelf)
        {
            b0 = A * ((A + 1) - (A - 1) * cw + k);
            b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - k);
            a0 = (A + 1) + (A - 1) * cw + k;
            a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - k;
        }
        else
        {
            b0 = A * ((A + 1) + (A - 1) * cw + k);
            b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - k);
            a0 = (A + 1) - (A - 1) * cw + k;
            a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - k;
        }
        break;
    }
    }
    out = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    return true;
}

bool isMinimumPhase(const Biquad& b)
{
    auto largestRoot = [](double c0, double c1, double c2) {
        // Roots of c0 z^2 + c1 z + c2.
        if (std::abs(c0) < 1e-300)
            return std::abs(c1) < 1e-300 ? 0.0 : std::abs(c2 / c1);
        const std::complex<double> d = std::sqrt(std::complex<double>(c1 * c1 - 4 * c0 * c2));
        const auto r1 = (-c1 + d) / (2 * c0), r2 = (-c1 - d) / (2 * c0);
        return std::max(std::abs(r1), std::abs(r2));
    };
    // Pass designs have a double zero exactly on the unit circle, at z = -1 or z = 1, and rounding
    // may push it slightly outside; hence the tolerance for zeros but not for poles.
    return largestRoot(1.0, b.a1, b.a2) < 1.0 && largestRoot(b.b0, b.b1, b.b2) <= 1.0 + 1e-6;
}

std::vector<double> renderImpulse(const Voicing& voicing, double rate, int length)
{
    std::vector<double> x(static_cast<size_t>(length), 0.0);
    // Needs a length of at least 1.
    x[0] = 1.0;
    for (const Section& s : voicing.sections)
    {
        Biquad c{};
        if (!designSection(s, rate, c))
            continue;
        if (!isMinimumPhase(c))
            throw std::runtime_error("section would not be minimum phase: " + voicing.summary);
        runBiquad(c, x);
    }
    for (const Reflection& r : voicing.reflections)
        addReflection(r, rate, x);

    // Half-cosine fade: 942 samples give 141 faded ones, starting at index 801. t stays strictly
    // between 0 and 1, so the gain falls from just under 1 to just above 0.
    const int fade = length * 15 / 100;
    for (int i = 0; i < fade; ++i)
    {
        const double t = static_cast<double>(i + 1) / static_cast<double>(fade + 1);
        x[static_cast<size_t>(length - fade + i)] *= 0.5 * (1.0 + std::cos(kPi * t));
    }
    return x;
}
} // namespace cabgen
