#include "BodyModel.h"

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
// the direct bridge path, and extra brightness or softness of the upper modes.
struct PickupShape
{
    double airShare, direct, brightness, damping;
};

PickupShape shapeOf(Pickup p)
{
    switch (p)
    {
    case Pickup::Piezo: return {0.35, 0.9, 1.12, 1.0};
    case Pickup::Nylon: return {1.0, 0.15, 0.82, 0.7};
    case Pickup::Microphone: break;
    }
    return {1.0, 0.35, 1.0, 1.0};
}

void addMode(std::vector<double>& h, const Mode& m, double rate)
{
    const double w = 2.0 * kPi * m.hz / rate, decay = std::exp(-kPi * m.hz / (m.q * rate));
    double envelope = m.level;
    for (size_t n = 0; n < h.size(); ++n)
    {
        h[n] += envelope * std::sin(w * static_cast<double>(n));
        envelope *= decay;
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

    // The low modes: air, first top and first back mode (the back answers
    // the top in opposite phase). A mode rings for hundreds of samples, so
    // its level is a tenth of the direct path's scale to keep the attack.
    const double low = 0.1 * body.lowLevel * shape.airShare;
    addMode(h, {body.airHz * f, 12.0 * qs * shape.damping, low}, rate);
    addMode(h, {body.topHz * f, body.q * qs * shape.damping, 0.9 * low}, rate);
    addMode(h, {body.backHz * f, 1.2 * body.q * qs * shape.damping, -0.5 * low}, rate);

    // Upper plate modes, about 0.55 octave apart, each detuned by up to
    // +-6 % and given its own level and sign.
    const double tilt = body.tilt * shape.brightness;
    double level = 0.05;
    for (int k = 1; k <= body.upperModes; ++k)
    {
        level *= tilt;
        const double hz = body.topHz * f * std::pow(1.45, k) * (1.0 + 0.12 * (unitHash(body.stem, variant, k) - 0.5));
        if (hz >= 0.45 * rate)
            break;
        const double q = body.q * qs * shape.damping * (1.0 + 0.6 * unitHash(body.stem, variant, 100 + k));
        const double sign = unitHash(body.stem, variant, 200 + k) < 0.5 ? -1.0 : 1.0;
        addMode(h, {hz, q, sign * level * (0.7 + 0.6 * unitHash(body.stem, variant, 300 + k))}, rate);
    }

    // The last 15 % fades out, so that the cut at the end adds no click.
    const size_t fadeStart = h.size() - h.size() * 15 / 100;
    for (size_t n = fadeStart; n < h.size(); ++n)
    {
        const double t = static_cast<double>(n - fadeStart) / static_cast<double>(h.size() - fadeStart);
        h[n] *= 0.5 * (1.0 + std::cos(kPi * t));
    }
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
