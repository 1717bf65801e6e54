/*
 * Fits three band gains, and optionally the two corners, to a target magnitude response in
 * decibels. Every target vector must hold one level per entry of fitFrequencies(), in that order.
 * Both fits hand the solver logarithms of their parameters, so gains and corners stay positive,
 * and both end in judge, which measures the error afresh from the finished bands. fitGains solves
 * for gains alone with a closed-form Jacobian, while fitAll also moves the corners and uses
 * numeric derivatives.
 */
#include "ThreeBandFit.h"

#include "LevenbergMarquardt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace tonegen
{
namespace
{
// Limits that keep the split meaningful: the corners stay apart and inside
// the grid, and no band is muted or boosted beyond what a passive stack does.
constexpr double kMinGain = 1.0e-3, kMaxGain = 4.0;
constexpr double kMinF1 = 30.0, kMaxF1 = 1500.0, kMaxF2 = 9000.0, kMinCornerRatio = 1.25;

double levelDb(const ThreeBand& b, double hz)
{
    // The floor of 1e-12 (-240 dB) keeps the logarithm finite when the bands cancel.
    return 20.0 * std::log10(std::max(std::abs(analogResponse(b, hz)), 1.0e-12));
}

std::vector<double> bandResiduals(const ThreeBand& b, const std::vector<double>& targetDb)
{
    const auto& hz = fitFrequencies();
    std::vector<double> r(hz.size());
    for (size_t k = 0; k < hz.size(); ++k)
        r[k] = levelDb(b, hz[k]) - targetDb[k];
    return r;
}

double clampLogGain(double g)
{
    return std::clamp(g, std::log(kMinGain), std::log(kMaxGain));
}

// Reads the target at the last grid frequency not above hz, or at the first one if hz lies below
// the grid. A level of -6 dB gives a gain of about 0.5.
double startGain(const std::vector<double>& targetDb, double hz)
{
    const auto& grid = fitFrequencies();
    size_t k = 0;
    while (k + 1 < grid.size() && grid[k + 1] <= hz)
        ++k;
    return std::clamp(std::pow(10.0, targetDb[k] / 20.0), kMinGain, kMaxGain);
}
} // namespace

const std::vector<double>& fitFrequencies()
{
    static const std::vector<double> grid = [] {
        std::vector<double> g;
        constexpr int kPoints = 48;
        const double lo = std::log(30.0), hi = std::log(10000.0);
        for (int k = 0; k < kPoints; ++k)
            g.push_back(std::exp(lo + (hi - lo) * k / (kPoints - 1)));
        return g;
    }();
    return grid;
}

FitResult judge(const ThreeBand& bands, const std::vector<double>& targetDb)
{
    FitResult out{bands, 0.0, 0.0};
    const std::vector<double> r = bandResiduals(bands, targetDb);
    for (double d : r)
        out.worstDb = std::max(out.worstDb, std::fabs(d));
    out.rmsDb = std::sqrt(sumSquares(r) / double(r.size()));
    return out;
}

FitResult fitGains(const std::vector<double>& targetDb, double f1, double f2)
{
    // With the corners held, the three band responses are fixed: work them out
    // once and take the Jacobian in closed form, since this fit runs for every
    // grid point at every corner pair the shared-corner search tries.
    const auto& hz = fitFrequencies();
    const size_t m = hz.size();
    std::vector<std::array<std::complex<double>, 3>> basis(m);
    for (size_t k = 0; k < m; ++k)
    {
        // Unit gain on one band at a time isolates its response: low gives lp1, mid gives lp2 -
        // lp1, so their sum is lp2.
        const std::complex<double> lp1 = analogResponse({1.0, 0.0, 0.0, f1, f2}, hz[k]);
        const std::complex<double> lp2 = lp1 + analogResponse({0.0, 1.0, 0.0, f1, f2}, hz[k]);
        basis[k] = {lp1, lp2 - lp1, 1.0 - lp2};
    }
    constexpr double kDbPerNeper = 20.0 / 2.302585092994046;
    // p: ln gLow, ln gMid, ln gHigh.
    auto evaluate = [&](const Params& p, std::vector<double>& r, Jacobian* jac) {
        const double g[3] = {std::exp(p[0]), std::exp(p[1]), std::exp(p[2])};
        r.resize(m);
        if (jac != nullptr)
            for (auto& column : *jac)
                column.resize(m);
        for (size_t k = 0; k < m; ++k)
        {
            const std::complex<double> parts[3] = {g[0] * basis[k][0], g[1] * basis[k][1], g[2] * basis[k][2]};
            const std::complex<double> h = parts[0] + parts[1] + parts[2];
            // The same -240 dB floor as in levelDb, here on squared magnitude; it also guards the
            // division below.
            const double power = std::max(std::norm(h), 1.0e-24);
            r[k] = 10.0 * std::log10(power) - targetDb[k];
            if (jac == nullptr)
                continue;
            // Derivative of the level by ln g[i]. Above the floor the three columns add up to 8.69
            // dB, since raising all gains by one neper lifts the whole response by that much.
            for (size_t i = 0; i < 3; ++i)
                (*jac)[i][k] = kDbPerNeper * (std::conj(h) * parts[i]).real() / power;
        }
    };
    const Params start{std::log(startGain(targetDb, 30.0)), std::log(startGain(targetDb, std::sqrt(f1 * f2))),
                       std::log(startGain(targetDb, 10000.0))};
    const Params p = levenbergMarquardt(start, evaluate, [](Params& q) {
        for (double& g : q)
            g = clampLogGain(g);
    });
    return judge({std::exp(p[0]), std::exp(p[1]), std::exp(p[2]), f1, f2}, targetDb);
}

FitResult fitAll(const std::vector<double>& targetDb, const ThreeBand& start, double cornerPull)
{
    // p: ln gLow, ln gMid, ln gHigh, ln f1, ln f2.
    auto bands = [](const Params& p) {
        return ThreeBand{std::exp(p[0]), std::exp(p[1]), std::exp(p[2]), std::exp(p[3]), std::exp(p[4])};
    };
    const double homeF1 = std::log(start.f1), homeF2 = std::log(start.f2);
    auto residuals = [&](const Params& p) {
        std::vector<double> r = bandResiduals(bands(p), targetDb);
        // The pull enters as two extra residuals: with cornerPull 2, doubling f1 costs as much as
        // a 1.39 dB miss at one frequency.
        r.push_back(cornerPull * (p[3] - homeF1));
        r.push_back(cornerPull * (p[4] - homeF2));
        return r;
    };
    auto clamp = [](Params& p) {
        for (int i = 0; i < 3; ++i)
            p[size_t(i)] = clampLogGain(p[size_t(i)]);
        // f1 must be limited first, because the lower bound of f2 follows from it. At most that
        // bound is 1500 * 1.25 = 1875 Hz, below kMaxF2, so the range never inverts.
        p[3] = std::clamp(p[3], std::log(kMinF1), std::log(kMaxF1));
        p[4] = std::clamp(p[4], p[3] + std::log(kMinCornerRatio), std::log(kMaxF2));
    };
    const Params first{std::log(start.gLow), std::log(start.gMid), std::log(start.gHigh), homeF1, homeF2};
    // judge leaves the pull residuals out, so the reported errors are response deviation only.
    return judge(bands(levenbergMarquardt(first, withNumericJacobian(residuals), clamp)), targetDb);
}
} // namespace tonegen
