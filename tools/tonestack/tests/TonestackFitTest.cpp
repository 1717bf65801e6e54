// The three-band fit on the JCM800 network, whose mid point has a known table row.
#include "TonestackFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kJcm800 = 1;

// A gain within 1 dB and a corner within a third of an octave count as near:
// the network is ours, not the one the reference row was measured on.
void expectNearGain(double gain, double reference, const char* what)
{
    EXPECT_LT(std::fabs(20.0 * std::log10(gain / reference)), 1.0) << what << " " << gain;
}

void expectNearCorner(double hz, double reference, const char* what)
{
    EXPECT_LT(std::fabs(std::log2(hz / reference)), 1.0 / 3.0) << what << " " << hz;
}
} // namespace

TEST(TonestackFit, Jcm800MidPointIsNearTheReferenceRow)
{
    const tonegen::Voicing& jcm800 = tonegen::voicings()[kJcm800];
    ASSERT_STREQ(jcm800.name, "JCM800");
    const tonegen::FitResult fit = tonegen::fitType(jcm800).points[tonegen::gridIndex(2, 2, 2)];
    expectNearGain(fit.bands.gLow, 0.76356, "gLow");
    expectNearGain(fit.bands.gMid, 0.21956, "gMid");
    expectNearGain(fit.bands.gHigh, 0.65156, "gHigh");
    expectNearCorner(fit.bands.f1, 200.0, "f1");
    expectNearCorner(fit.bands.f2, 1800.0, "f2");
}

TEST(TonestackFit, ReferenceRowDescribesOurJcm800Network)
{
    // The reference row itself, run through the three-band stage, follows our
    // network at (0.5, 0.5, 0.5) within 0.4 dB rms: the network is the same
    // kind of stack the reference was made from.
    const std::vector<double> network = tonegen::networkLevelsDb(tonegen::voicings()[kJcm800], 0.5, 0.5, 0.5);
    const tonegen::FitResult reference = tonegen::judge({0.76356, 0.21956, 0.65156, 200.0, 1800.0}, network);
    EXPECT_LT(reference.rmsDb, 0.4);
    EXPECT_LT(reference.worstDb, 0.75);
}

TEST(TonestackFit, FitRecoversAThreeBandResponse)
{
    // A target that is itself a three-band response is fitted back exactly
    // (to the solver's tolerance), from the fit's fixed starting points.
    const tonegen::ThreeBand truth{0.9, 0.3, 0.6, 150.0, 2500.0};
    std::vector<double> target;
    for (double hz : tonegen::fitFrequencies())
        target.push_back(20.0 * std::log10(std::abs(tonegen::analogResponse(truth, hz))));
    const tonegen::FitResult gainsOnly = tonegen::fitGains(target, 150.0, 2500.0);
    EXPECT_LT(gainsOnly.worstDb, 1.0e-4);
    EXPECT_NEAR(gainsOnly.bands.gMid, 0.3, 1.0e-4);
    const tonegen::FitResult all = tonegen::fitAll(target, {0.5, 0.5, 0.5, 200.0, 2000.0}, 0.0);
    EXPECT_LT(all.worstDb, 0.01);
}
