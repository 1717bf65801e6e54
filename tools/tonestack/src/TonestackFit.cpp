/*
 * Fits three-band gains and corner frequencies to one voicing's network over the whole knob grid.
 * fitType computes the dB curve of each grid point, then searches for the one corner pair that
 * suits them all with only the gains free. That pair seeds a fit per point in which the corners
 * may drift, and those results are the starting point of the joint fit whose bands are returned.
 */
#include "TonestackFit.h"

#include <cmath>

namespace tonegen
{
namespace
{
struct Corners
{
    double lnF1;
    double lnF2;
};

// Total squared error of the whole grid with every point held at the same corners.
double sharedCornerCost(const std::vector<std::vector<double>>& targets, Corners c)
{
    // Corners closer than a ratio of 1.25 cost infinity, so the search never accepts them. The
    // closest coarse pair, 500 and 800 Hz, has a ratio of 1.6 and passes.
    if (c.lnF2 - c.lnF1 < std::log(1.25))
        return INFINITY;
    double cost = 0.0;
    for (const auto& target : targets)
    {
        const FitResult r = fitGains(target, std::exp(c.lnF1), std::exp(c.lnF2));
        cost += r.rmsDb * r.rmsDb;
    }
    return cost;
}

// The corners that serve every grid point best with gains alone: a coarse
// grid, then a pattern search with halving steps.
Corners findSharedCorners(const std::vector<std::vector<double>>& targets)
{
    constexpr double kF1[] = {50.0, 80.0, 125.0, 200.0, 320.0, 500.0};
    constexpr double kF2[] = {800.0, 1250.0, 2000.0, 3200.0, 5000.0, 8000.0};
    Corners best{std::log(kF1[0]), std::log(kF2[0])};
    double bestCost = INFINITY;
    for (double f1 : kF1)
        for (double f2 : kF2)
        {
            const Corners c{std::log(f1), std::log(f2)};
            const double cost = sharedCornerCost(targets, c);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = c;
            }
        }
    // Steps are in natural log, so 0.25 scales a corner by about 1.28. Five sizes run, down to
    // 0.015625; the next half ends the loop.
    for (double step = 0.25; step > 0.01; step *= 0.5)
    {
        bool moved = true;
        while (moved)
        {
            moved = false;
            // The four tries share one centre, so updating best below does not shift those still
            // to come, and the cheapest wins.
            const Corners tries[] = {{best.lnF1 + step, best.lnF2},
                                     {best.lnF1 - step, best.lnF2},
                                     {best.lnF1, best.lnF2 + step},
                                     {best.lnF1, best.lnF2 - step}};
            for (const Corners& c : tries)
            {
                const double cost = sharedCornerCost(targets, c);
                if (cost < bestCost)
                {
                    bestCost = cost;
                    best = c;
                    moved = true;
                }
            }
        }
    }
    return best;
}
} // namespace

std::vector<double> networkLevelsDb(const Voicing& v, double bass, double mid, double treble)
{
    const ToneNetwork net = buildNetwork(v, bass, mid, treble);
    std::vector<double> db;
    for (double hz : fitFrequencies())
        db.push_back(20.0 * std::log10(std::abs(net.response(hz))));
    return db;
}

TypeFit fitType(const Voicing& v)
{
    std::vector<std::vector<double>> targets(kGridPoints);
    for (int b = 0; b < kGridSteps; ++b)
        for (int m = 0; m < kGridSteps; ++m)
            for (int t = 0; t < kGridSteps; ++t)
                targets[size_t(gridIndex(b, m, t))] = networkLevelsDb(
                    v, b / double(kGridSteps - 1), m / double(kGridSteps - 1), t / double(kGridSteps - 1));

    const Corners shared = findSharedCorners(targets);
    TypeFit fit;
    fit.sharedF1 = std::exp(shared.lnF1);
    fit.sharedF2 = std::exp(shared.lnF2);
    GridBands start;
    for (int i = 0; i < kGridPoints; ++i)
    {
        const FitResult gains = fitGains(targets[size_t(i)], fit.sharedF1, fit.sharedF2);
        // The pull is soft: at 1 dB per log unit, a corner moved by an octave costs about 0.69 dB.
        start[size_t(i)] = fitAll(targets[size_t(i)], gains.bands, kCornerPull).bands;
    }
    fit.bands = fitGridToBlock(fitSettings(v), start);
    return fit;
}
} // namespace tonegen
