// The three-band fit: it recovers a three-band response, and the known JCM800
// reference row describes our JCM800 network.
#include "TonestackFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kJcm800 = 1;
} // namespace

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
