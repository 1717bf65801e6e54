#include "GuitarReferenceModel.h"

#include <algorithm>
#include <cmath>

namespace guitarref
{
namespace
{
enum Kind
{
    SingleCoil,
    WideSingle, // P90 and Jazzmaster style
    Filtertron,
    Humbucker,
};

struct PickupKind
{
    double resonanceHz, q;
};

// Resonance of a pickup with its cable load, by kind (middle position).
constexpr PickupKind kKinds[] = {{5200.0, 3.0}, {3800.0, 2.2}, {4400.0, 2.6}, {2600.0, 1.6}};

constexpr Kind kGuitarKinds[kGuitars] = {
    SingleCoil, SingleCoil, Humbucker,  WideSingle, Humbucker, Humbucker, SingleCoil,
    SingleCoil, SingleCoil, SingleCoil, Humbucker,  Humbucker, Filtertron, Humbucker,
    SingleCoil, WideSingle, Humbucker,  Humbucker,  Humbucker, SingleCoil,
};

// Position: the neck sits where the string swings widest (more low end, a
// lower resonance through its longer lead), the bridge the other way.
constexpr double kPositionResonance[kPickups] = {0.85, 1.0, 1.15};
constexpr double kPositionQ[kPickups] = {0.9, 1.0, 1.1};
constexpr double kPositionTilt[kPickups] = {0.9, 0.8, 0.7};
constexpr double kPositionLevel[kPickups] = {1.0, 0.95, 1.1};

constexpr double kBinHz = 44100.0 / 4096.0;
constexpr double kBodyHz = 250.0;
constexpr double kBaseLevel = 25.0;
constexpr double kBandHz[kBands] = {1760.0, 4000.0, 880.0, 440.0, 220.0};
constexpr double kBandShape[kBands] = {0.7, 8.0, 0.7, 0.7, 4.0};

// A small spread per guitar, -2..2 steps, from its index.
double spread(int guitar, int multiplier, int modulus)
{
    return static_cast<double>((guitar * multiplier) % modulus - modulus / 2);
}

double magnitude(int guitar, int pickup, double f)
{
    const PickupKind kind = kKinds[kGuitarKinds[guitar]];
    const double f0 = kind.resonanceHz * kPositionResonance[pickup] * (1.0 + 0.03 * spread(guitar, 7, 5));
    const double q = kind.q * kPositionQ[pickup] * (1.0 + 0.04 * spread(guitar, 3, 5));
    const double tilt = kPositionTilt[pickup] + 0.04 * spread(guitar, 11, 5) / 2.0;
    const double level = kBaseLevel * kPositionLevel[pickup] * (1.0 + 0.05 * spread(guitar, 3, 7));
    const double x = f / f0;
    const double resonance = 1.0 / std::sqrt((1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q));
    const double body = std::pow(1.0 + (f / kBodyHz) * (f / kBodyHz), -tilt / 2.0);
    return level * resonance * body;
}

double db(double v)
{
    return 20.0 * std::log10(v);
}

float hundredths(double v)
{
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

// The figures the neck row of the first guitar carries.
void setFirstNeckRow(ReferenceRow& row)
{
    constexpr float kStart[] = {25.14f, 28.07f, 26.01f, 23.94f};
    // The model's curve is carried on from the given start.
    const float scale = kStart[3] / row.response[3];
    for (float& v : row.response)
        v *= scale;
    std::copy(std::begin(kStart), std::end(kStart), row.response.begin());
    constexpr float kSet1[kBands] = {2.22f, 0.74f, -2.67f, 1.78f, 4.44f};
    constexpr float kSet2[kBands] = {1.33f, 1.48f, -0.89f, -1.78f, 0.89f};
    for (int b = 0; b < kBands; ++b)
    {
        row.equaliser[3 * b] = kSet1[b];
        row.equaliser[15 + 3 * b] = kSet2[b];
    }
    row.levels = {-10.22f, -8.89f};
}
} // namespace

std::vector<std::vector<ReferenceRow>> buildReferenceRows()
{
    std::vector<std::vector<ReferenceRow>> rows(kPickups, std::vector<ReferenceRow>(kGuitars));
    // The average guitar, per band and overall, that the equaliser and the
    // level measure each row against.
    double meanBandDb[kBands] = {}, meanLoudnessDb = 0.0;
    std::vector<std::vector<double>> loudness(kPickups, std::vector<double>(kGuitars));
    for (int p = 0; p < kPickups; ++p)
        for (int g = 0; g < kGuitars; ++g)
        {
            ReferenceRow& row = rows[p][g];
            row.response.resize(kBins);
            double energy = 0.0;
            for (int k = 0; k < kBins; ++k)
            {
                const double m = magnitude(g, p, k * kBinHz);
                row.response[k] = static_cast<float>(m);
                if (k * kBinHz <= 5000.0)
                    energy += m * m;
            }
            loudness[p][g] = 10.0 * std::log10(energy);
            meanLoudnessDb += loudness[p][g] / (kPickups * kGuitars);
            for (int b = 0; b < kBands; ++b)
                meanBandDb[b] += db(magnitude(g, p, kBandHz[b])) / (kPickups * kGuitars);
            row.wetGain = g < 3 ? 1.0f : 3.16f;
        }
    for (int p = 0; p < kPickups; ++p)
        for (int g = 0; g < kGuitars; ++g)
        {
            ReferenceRow& row = rows[p][g];
            for (int b = 0; b < kBands; ++b)
            {
                // Plain: half of the row's departure from the average guitar,
                // within +-6 dB. Enhanced: a milder copy with a presence lift.
                const double departure = db(magnitude(g, p, kBandHz[b])) - meanBandDb[b];
                const double plain = std::clamp(0.5 * departure, -6.0, 6.0);
                const double enhanced = std::clamp(0.3 * departure + (kBandHz[b] == 4000.0 ? 1.5 : 0.0), -6.0, 6.0);
                row.equaliser[3 * b] = hundredths(plain);
                row.equaliser[3 * b + 1] = static_cast<float>(kBandHz[b]);
                row.equaliser[3 * b + 2] = static_cast<float>(kBandShape[b]);
                row.equaliser[15 + 3 * b] = hundredths(enhanced);
                row.equaliser[15 + 3 * b + 1] = static_cast<float>(kBandHz[b]);
                row.equaliser[15 + 3 * b + 2] = static_cast<float>(kBandShape[b]);
            }
            // Louder guitars are brought down, so every reference plays at about one level.
            const double level = -10.0 - 0.5 * (loudness[p][g] - meanLoudnessDb);
            row.levels = {hundredths(level), hundredths(level + 1.33)};
        }
    setFirstNeckRow(rows[0][0]);
    return rows;
}
} // namespace guitarref
