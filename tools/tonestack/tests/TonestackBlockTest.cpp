// What the block plays from the generated tables against each type's network,
// at every rate: on the knob grid, between grid points (where the block blends
// the neighbouring points' values), and knob by knob.
#include "TonestackAccuracy.h"
#include "TonestackBlockResponse.h"
#include "TonestackTableWriter.h"
#include "TonestackVoicings.h"

#include "Tables/Tonestack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using tonegen::Levels;

// Limits per type, in table order, over all six rates. The aim is 1.0 dB rms
// and 3 dB peak on the grid, 1.5 dB rms between grid points and no fall
// beyond 0.05 dB where the network rises; with the same gains and corners at
// every rate the stage cannot get there everywhere, and the limits state how
// far it is (tools/tonestack/README.md says where): the checked-in tables'
// worst figures, rounded up by at least 0.02 dB for float rounding on
// another compiler.
struct Limits
{
    double gridRmsDb, gridPeakDb, betweenRmsDb, fallDb;
};
constexpr Limits kLimits[] = {
    {1.30, 3.2, 1.75, 0.30}, // Bassman59
    {1.00, 3.0, 1.70, 0.15}, // JCM800
    {1.45, 3.8, 1.75, 0.20}, // EVH3
    {1.00, 3.0, 1.50, 0.15}, // Rect2
    {1.30, 3.0, 1.70, 0.55}, // AC30TB
    {1.00, 3.0, 1.50, 0.30}, // Dlx57
    {1.25, 3.4, 1.50, 0.45}, // Dlx65
    {1.00, 3.0, 1.60, 0.25}, // SuperSonic
    {1.00, 3.0, 1.50, 0.20}, // AD30
    {1.00, 3.0, 1.50, 0.15}, // Sansamp
    {2.00, 5.9, 2.45, 0.80}, // DC30
    {1.25, 3.3, 1.50, 0.15}, // DR103
    {1.20, 3.0, 1.65, 0.10}, // Fire625
    {1.10, 3.0, 1.50, 0.25}, // Route66
};

std::string describe(const tonegen::Voicing& v, double rate, const tonegen::Worst& w)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s at %g Hz: %.2f dB at %s", v.name, rate, w.db,
                  tonegen::settingText(w.at).c_str());
    std::string out = text;
    if (w.hz > 0.0)
        out += ", " + std::to_string(int(w.hz)) + " Hz";
    return out;
}
} // namespace

TEST(TonestackBlock, FollowsTheNetworkOnAndBetweenTheGridAndAsKnobsTurn)
{
    // Every type at every rate: every grid point in shape and at any single
    // frequency; every eighth of a grid step along every knob's travel and
    // along the diagonal of every grid cell; and, turning one knob up an
    // eighth of a grid step, no fall where the network rises.
    for (int type = 0; type < tonegen::kTonestackTypes; ++type)
    {
        const tonegen::Voicing& v = tonegen::voicings()[size_t(type)];
        const tonegen::NetworkReference network(v);
        for (double rate : tonegen::kRateHz)
        {
            const tonegen::Accuracy a = tonegen::measureAccuracy(network, tonegen::TonestackBlockResponse(type, rate));
            EXPECT_LT(a.gridRms.db, kLimits[type].gridRmsDb) << "grid rms, " << describe(v, rate, a.gridRms);
            EXPECT_LT(a.gridPeak.db, kLimits[type].gridPeakDb) << "grid peak, " << describe(v, rate, a.gridPeak);
            EXPECT_LT(a.betweenRms.db, kLimits[type].betweenRmsDb)
                << "between rms, " << describe(v, rate, a.betweenRms);
            EXPECT_LT(a.fall.db, kLimits[type].fallDb) << "fall, " << describe(v, rate, a.fall);
        }
    }
}

TEST(TonestackBlockResponse, IsWhatTheStageProduces)
{
    // The levels the tests judge, against an impulse run through the stage
    // itself and transformed: they agree to float rounding (0.01 dB).
    constexpr double kRate = 44100.0;
    const float savedRate = LibCommon::sampleRate;
    LibCommon::sampleRate = float(kRate);
    Tonestack stage;
    stage.setType(0);
    stage.setKnobs(0.3f, 0.1f, 0.8f);
    std::vector<float> impulse(16384, 0.0f);
    impulse[0] = 1.0f;
    stage.process(impulse.data(), impulse.data(), int(impulse.size()));
    LibCommon::sampleRate = savedRate;

    const std::vector<double> hz = {100.0, 700.0, 3000.0};
    const Levels levels = tonegen::TonestackBlockResponse(0, kRate).levelsDb(0.3, 0.1, 0.8, hz);
    for (size_t k = 0; k < hz.size(); ++k)
    {
        std::complex<double> sum = 0.0;
        for (size_t n = 0; n < impulse.size(); ++n)
            sum += double(impulse[n]) * std::polar(1.0, -2.0 * M_PI * hz[k] * double(n) / kRate);
        EXPECT_NEAR(20.0 * std::log10(std::abs(sum)), levels[k], 0.01) << hz[k] << " Hz";
    }
}
