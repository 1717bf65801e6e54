#include "BodyModel.h"

#include "Filters/BiquadDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A fixed hash of (stem, variant, index) to [0, 1): the detuning of each mode
// is part of the voicing and must not change between runs.
double unitHash(const char* stem, int variant, int index)
{
    uint64_t h = 1469598103934665603ull;
    for (const char* c = stem; *c != '\0'; ++c)
        h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    h ^= static_cast<uint64_t>(variant) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(index) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

struct Mode
{
    double hz, q, level;
};

// Pickups shape what reaches the output: the share of the low (air) modes,
// the direct bridge path, the fall in dB of the upper modes' line from the
// first top mode to 5 kHz (piezo brighter, nylon softer), the damping of the
// plate modes and the corner of the pickup's top-end roll-off.
struct PickupShape
{
    double airShare, direct, upperFallDb, damping, lowPassHz;
};

PickupShape shapeOf(Pickup p)
{
    switch (p)
    {
    case Pickup::Piezo: return {0.5, 0.35, -1.5, 1.0, 9000.0};
    case Pickup::Nylon: return {1.0, 0.1, -9.0, 0.7, 5000.0};
    case Pickup::Microphone: break;
    }
    return {1.0, 0.2, -4.5, 1.0, 7000.0};
}

// Runs a second-order section (direct form I, double) over a whole response.
void filter(const BiquadCoeffsD& c, std::vector<double>& h)
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (double& v : h)
    {
        const double y = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// A band-pass resonance with its peak gain at `level`: zeros at DC and
// Nyquist, so a mode adds nothing below the body's air mode.
void addMode(std::vector<double>& h, const Mode& m, double rate)
{
    std::vector<double> impulse(h.size(), 0.0);
    impulse[0] = m.level;
    filter(biquad::exact::bandPass(0.0f, static_cast<float>(m.hz), static_cast<float>(m.q), static_cast<float>(rate)),
           impulse);
    for (size_t n = 0; n < h.size(); ++n)
        h[n] += impulse[n];
}

// The highest quality a mode at `hz` may have so that it has died away by
// 30 dB within the response: a longer ring would be cut off, and the cut
// smears its energy down to DC.
double ringLimitedQ(double hz, double q, size_t taps, double rate)
{
    const double seconds = static_cast<double>(taps) / rate;
    return std::min(q, kPi * hz * seconds / std::log(std::pow(10.0, 30.0 / 20.0)));
}

// Butterworth sections, second order: the high-pass stands for the body's
// stiffness below the air mode, the low-pass for the pickup's top end.
constexpr float kButterworthQ = 0.70710678f;

// What the cut at the end of the response leaves at DC and in the lowest
// moments is taken out with smooth (Hann-shaped) terms, so the response sums
// to zero and rises steeply from DC: a 10 ms response cannot hold a sharp
// roll-off below 100 Hz otherwise.
void removeLowMoments(std::vector<double>& h)
{
    constexpr int kMoments = 3;
    const size_t n = h.size();
    const double centre = 0.5 * static_cast<double>(n - 1), half = 0.5 * static_cast<double>(n);
    std::vector<std::vector<double>> basis(kMoments, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const double s = std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
        const double x = (static_cast<double>(i) - centre) / half;
        double p = s * s;
        for (int k = 0; k < kMoments; ++k, p *= x)
            basis[static_cast<size_t>(k)][i] = p;
    }
    // Normal equations: sum over i of x^j (h - sum_k c_k basis_k) = 0, j < kMoments.
    double m[kMoments][kMoments + 1] = {};
    for (size_t i = 0; i < n; ++i)
    {
        const double x = (static_cast<double>(i) - centre) / half;
        double xj = 1.0;
        for (int j = 0; j < kMoments; ++j, xj *= x)
        {
            for (int k = 0; k < kMoments; ++k)
                m[j][k] += xj * basis[static_cast<size_t>(k)][i];
            m[j][kMoments] += xj * h[i];
        }
    }
    for (int col = 0; col < kMoments; ++col) // Gauss-Jordan; the system is small and well posed
        for (int row = 0; row < kMoments; ++row)
            if (row != col)
            {
                const double r = m[row][col] / m[col][col];
                for (int k = col; k <= kMoments; ++k)
                    m[row][k] -= r * m[col][k];
            }
    for (int k = 0; k < kMoments; ++k)
    {
        const double c = m[k][kMoments] / m[k][k];
        for (size_t i = 0; i < n; ++i)
            h[i] -= c * basis[static_cast<size_t>(k)][i];
    }
}
} // namespace

std::vector<double> bodyResponse(const BodyVoicing& body, int variant, int taps, double rate)
{
    const double spread[3] = {1.0, 1.025, 0.975}, damp[3] = {1.0, 0.9, 1.12};
    const double f = spread[variant], qs = damp[variant];
    const PickupShape shape = shapeOf(body.pickup);
    std::vector<double> h(static_cast<size_t>(taps), 0.0);
    h[0] = shape.direct;
    auto mode = [&](double hz, double q, double level) {
        addMode(h, {hz, ringLimitedQ(hz, q, h.size(), rate), level}, rate);
    };

    // The low modes: air, first top and first back mode (the back answers
    // the top in opposite phase). Levels are peak gains; the broad low modes
    // overlap, so 0.75 keeps their sum near the upper modes' scale.
    const double low = 0.75 * body.lowLevel * shape.airShare;
    mode(body.airHz * f, 12.0 * qs * shape.damping, low);
    mode(body.topHz * f, body.q * qs * shape.damping, 0.9 * low);
    mode(body.backHz * f, 1.2 * body.q * qs * shape.damping, -0.5 * low);

    // Upper plate modes, about 0.55 octave apart, each detuned by up to
    // +-6 % and given its own level and sign. Their levels follow a straight
    // line in dB per octave, 0.9 at the first top mode, falling by the
    // pickup's amount at 5 kHz; a voicing's tilt below 0.8 steepens it (6 dB
    // per octave for each halving), above flattens it.
    const double slopeDbPerOctave =
        shape.upperFallDb / std::log2(5000.0 / body.topHz) + 6.0 * std::log2(body.tilt / 0.8);
    for (int k = 1; k <= body.upperModes; ++k)
    {
        const double hz = body.topHz * f * std::pow(1.45, k) * (1.0 + 0.12 * (unitHash(body.stem, variant, k) - 0.5));
        if (hz >= 0.45 * rate)
            break;
        const double q = body.q * qs * shape.damping * (1.0 + 0.6 * unitHash(body.stem, variant, 100 + k));
        const double sign = unitHash(body.stem, variant, 200 + k) < 0.5 ? -1.0 : 1.0;
        const double level = 0.9 * std::pow(10.0, slopeDbPerOctave * std::log2(hz / body.topHz) / 20.0);
        mode(hz, q, sign * level * (0.7 + 0.6 * unitHash(body.stem, variant, 300 + k)));
    }

    // Below the air mode the body is stiff and the pickup rolls off.
    const float fs = static_cast<float>(rate);
    filter(biquad::exact::highPass(0.0f, static_cast<float>(body.airHz * f), kButterworthQ, fs), h);
    filter(biquad::exact::lowPass(0.0f, static_cast<float>(shape.lowPassHz), kButterworthQ, fs), h);

    // The last 15 % fades out, so that the cut at the end adds no click.
    const size_t fadeStart = h.size() - h.size() * 15 / 100;
    for (size_t n = fadeStart; n < h.size(); ++n)
    {
        const double t = static_cast<double>(n - fadeStart) / static_cast<double>(h.size() - fadeStart);
        h[n] *= 0.5 * (1.0 + std::cos(kPi * t));
    }
    removeLowMoments(h);
    return h;
}

void scaleToEnergy(std::vector<double>& h, double energy)
{
    double sum = 0.0;
    for (double v : h)
        sum += v * v;
    const double g = std::sqrt(energy / sum);
    for (double& v : h)
        v *= g;
}
