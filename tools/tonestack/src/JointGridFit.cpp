#include "JointGridFit.h"

#include "DenseSolve.h"

#include "Filters/ThreeBandSplit.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <complex>
#include <map>
#include <utility>

namespace tonegen
{
namespace
{
using cplx = std::complex<double>;

constexpr int kValues = 5; // ln gLow, ln gMid, ln gHigh, ln f1, ln f2 per grid point
// Grid points the block blends together lie at most one step apart on each
// knob, so their values sit within this many places of each other.
constexpr size_t kBand = size_t(gridIndex(1, 1, 1) + 1) * kValues;
constexpr double kDbPerNeper = 20.0 / 2.302585092994046;

// Same limits as the per-point fit: corners apart and inside the heard range,
// no band muted or boosted beyond what a passive stack does.
constexpr double kMinGain = 1.0e-3, kMaxGain = 4.0;
constexpr double kMinF1 = 30.0, kMaxF1 = 1500.0, kMaxF2 = 9000.0, kMinCornerRatio = 1.25;

// Holds every value near its start where the response does not pin it down
// (a corner between two equal gains), in dB per natural-log unit: far weaker
// than any audible error.
constexpr double kHomePull = 0.3;

// Residuals at grid points are scaled by this: the block is held to closer
// limits there than between them.
constexpr double kGridPointWeight = 2.0;

// What the block aims for, in dB rms of shape: on the grid and between it.
constexpr double kGridAimDb = 1.0, kBetweenAimDb = 1.5;
// Rounds of reweighting after the first fit.
constexpr int kEmphasisRounds = 3;

// Turning a knob up must not lower the block's level where the network's
// rises (by more than kRiseDb in the step): each dB of such a fall counts
// as this many dB of error at one frequency.
constexpr double kFallWeight = 10.0;
constexpr double kRiseDb = 0.1;

// The fit's frequencies: 40 Hz to 8 kHz, full weight where the controls are
// heard (80 Hz to 5 kHz), less outside so the edges still follow.
struct Frequency
{
    double hz;
    double weight;
};

const std::vector<Frequency>& blockFitFrequencies()
{
    static const std::vector<Frequency> f = [] {
        std::vector<Frequency> list;
        constexpr int kPoints = 36;
        for (int k = 0; k < kPoints; ++k)
        {
            const double hz = 40.0 * std::pow(8000.0 / 40.0, k / double(kPoints - 1));
            list.push_back({hz, hz >= 80.0 && hz <= 5000.0 ? 1.0 : 0.4});
        }
        return list;
    }();
    return f;
}

// Knob positions are counted in eighths of a grid step.
constexpr int kEighths = 8;
constexpr int kTravel = kEighths * (kGridSteps - 1);

// The block's blend at knob positions given in eighths of a grid step.
FitSetting blendAt(const int (&eighths)[3])
{
    FitSetting s;
    for (int axis = 0; axis < 3; ++axis)
        s.at[axis] = eighths[axis];
    for (int c = 0; c < 8; ++c)
    {
        int index[3];
        double w = 1.0;
        for (int axis = 0; axis < 3; ++axis)
        {
            const int lower = std::min(eighths[axis] / kEighths, kGridSteps - 1);
            const double fraction = (eighths[axis] - kEighths * lower) / double(kEighths);
            const bool upper = (c >> axis) & 1;
            w *= upper ? fraction : 1.0 - fraction;
            index[axis] = lower + (upper ? 1 : 0);
        }
        if (w == 0.0)
            continue;
        s.corners[s.count] = gridIndex(index[0], index[1], index[2]);
        s.weights[s.count] = w;
        ++s.count;
    }
    return s;
}

class Problem
{
public:
    Problem(const std::vector<FitSetting>& settings, const std::vector<double>& home)
        : settings(settings), home(home), emphasis(kRateHz.size(), std::vector<double>(settings.size(), 1.0)),
          steps(findSteps(settings))
    {
        for (double rate : kRateHz)
        {
            std::vector<cplx> z;
            for (const Frequency& f : blockFitFrequencies())
                z.push_back(std::polar(1.0, -2.0 * M_PI * f.hz / rate));
            zInv.push_back(std::move(z));
        }
    }

    size_t size() const { return home.size(); }

    // Sum of squared residuals; with normal != nullptr also J^T J (n x n,
    // row-major) and J^T r.
    double evaluate(const std::vector<double>& p, std::vector<double>* normal, std::vector<double>* gradient) const
    {
        const size_t n = p.size();
        if (normal != nullptr)
        {
            normal->assign(n * n, 0.0);
            gradient->assign(n, 0.0);
        }
        double cost = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double r = kHomePull * (p[i] - home[i]);
            cost += r * r;
            if (normal != nullptr)
            {
                (*normal)[i * n + i] += kHomePull * kHomePull;
                (*gradient)[i] += kHomePull * r;
            }
        }
        std::vector<Probe> probes(settings.size());
        for (size_t rate = 0; rate < kRateHz.size(); ++rate)
        {
            for (size_t i = 0; i < settings.size(); ++i)
                cost += addSetting(p, settings[i], emphasis[rate][i], rate, normal, gradient, probes[i]);
            cost += addSteps(probes, normal, gradient);
        }
        return cost;
    }

    // Settings that stay beyond the aim at some rate count more in the next
    // round, so the fit spends its freedom on the worst of them (an
    // iteratively reweighted least-squares approach to a minimax fit).
    // Returns how many were beyond.
    int emphasiseWorst(const std::vector<double>& p)
    {
        int beyond = 0;
        for (size_t rate = 0; rate < kRateHz.size(); ++rate)
            for (size_t i = 0; i < settings.size(); ++i)
            {
                const double aim = settings[i].count == 1 ? kGridAimDb : kBetweenAimDb;
                const double ratio = shapeRmsDb(p, settings[i], rate) / aim;
                if (ratio > 1.0)
                {
                    emphasis[rate][i] *= ratio;
                    ++beyond;
                }
            }
        return beyond;
    }

private:
    // One setting as the last evaluation saw it: the level at every fit
    // frequency, its slope against each blended value (dB per unit), and
    // each blended value's slope against its grid points' parameters.
    struct Probe
    {
        std::vector<double> db;
        std::vector<std::array<double, kValues>> slope;
        double chain[8][kValues];
    };

    // Neighbouring settings along a knob's travel (the other two knobs on the
    // grid) and the frequencies where the network rises from one to the next.
    struct Step
    {
        size_t lower, upper;
        std::vector<size_t> rising;
    };

    static std::vector<Step> findSteps(const std::vector<FitSetting>& settings)
    {
        std::map<std::array<int, 3>, size_t> where;
        for (size_t i = 0; i < settings.size(); ++i)
            where[{settings[i].at[0], settings[i].at[1], settings[i].at[2]}] = i;
        const auto& freqs = blockFitFrequencies();
        std::vector<Step> steps;
        for (size_t i = 0; i < settings.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
            {
                const int* at = settings[i].at;
                if (at[(axis + 1) % 3] % kEighths != 0 || at[(axis + 2) % 3] % kEighths != 0)
                    continue;
                std::array<int, 3> next = {at[0], at[1], at[2]};
                for (++next[size_t(axis)]; next[size_t(axis)] <= kTravel; ++next[size_t(axis)])
                {
                    const auto found = where.find(next);
                    if (found == where.end())
                        continue;
                    Step step{i, found->second, {}};
                    for (size_t k = 0; k < freqs.size(); ++k)
                        if (freqs[k].weight == 1.0 &&
                            settings[step.upper].targetDb[k] > settings[i].targetDb[k] + kRiseDb)
                            step.rising.push_back(k);
                    if (!step.rising.empty())
                        steps.push_back(std::move(step));
                    break;
                }
            }
        return steps;
    }

    // The falls along every step, from the probes of one rate.
    double addSteps(const std::vector<Probe>& probes, std::vector<double>* normal,
                    std::vector<double>* gradient) const
    {
        double cost = 0.0;
        const size_t n = home.size();
        for (const Step& step : steps)
        {
            const Probe* side[2] = {&probes[step.lower], &probes[step.upper]};
            const FitSetting* at[2] = {&settings[step.lower], &settings[step.upper]};
            double m[2 * kValues][2 * kValues] = {}, g[2 * kValues] = {};
            bool active = false;
            for (size_t k : step.rising)
            {
                const double fall = side[0]->db[k] - side[1]->db[k];
                if (fall <= 0.0)
                    continue;
                active = true;
                const double r = kFallWeight * fall;
                cost += r * r;
                if (normal == nullptr)
                    continue;
                double jac[2 * kValues];
                for (int i = 0; i < kValues; ++i)
                {
                    jac[i] = kFallWeight * side[0]->slope[k][size_t(i)];
                    jac[kValues + i] = -kFallWeight * side[1]->slope[k][size_t(i)];
                }
                for (int i = 0; i < 2 * kValues; ++i)
                {
                    g[i] += jac[i] * r;
                    for (int j = 0; j < 2 * kValues; ++j)
                        m[i][j] += jac[i] * jac[j];
                }
            }
            if (normal == nullptr || !active)
                continue;
            // Through each side's blend to the grid points' parameters.
            struct Entry
            {
                size_t parameter;
                int slot;
                double chain;
            };
            Entry entries[2 * 8 * kValues];
            int count = 0;
            for (int s = 0; s < 2; ++s)
                for (int c = 0; c < at[s]->count; ++c)
                    for (int i = 0; i < kValues; ++i)
                        entries[count++] = {size_t(at[s]->corners[c]) * kValues + size_t(i), s * kValues + i,
                                            side[s]->chain[c][i]};
            for (int e = 0; e < count; ++e)
            {
                (*gradient)[entries[e].parameter] += entries[e].chain * g[entries[e].slot];
                double* row = &(*normal)[entries[e].parameter * n];
                for (int f = 0; f < count; ++f)
                    row[entries[f].parameter] +=
                        entries[e].chain * m[entries[e].slot][entries[f].slot] * entries[f].chain;
            }
        }
        return cost;
    }

    // The stage's level in dB at every fit frequency for the blended values.
    std::vector<double> levelsDb(const std::vector<double>& p, const FitSetting& s, size_t rateIndex) const
    {
        double v[kValues] = {};
        for (int c = 0; c < s.count; ++c)
        {
            const double* q = &p[size_t(s.corners[c]) * kValues];
            for (int i = 0; i < 3; ++i)
                v[i] += s.weights[c] * std::exp(q[i]);
            for (int i = 3; i < 5; ++i)
                v[i] += s.weights[c] * onePoleB0(std::exp(q[i]), kRateHz[rateIndex]);
        }
        const StageValues values{v[0], v[1], v[2], v[3], v[4]};
        std::vector<double> db;
        for (const Frequency& f : blockFitFrequencies())
            db.push_back(20.0 * std::log10(std::max(std::abs(digitalResponse(values, f.hz, kRateHz[rateIndex])), 1.0e-12)));
        return db;
    }

    // Shape error where the controls are heard, the mean level removed.
    double shapeRmsDb(const std::vector<double>& p, const FitSetting& s, size_t rateIndex) const
    {
        const std::vector<double> db = levelsDb(p, s, rateIndex);
        const auto& freqs = blockFitFrequencies();
        double mean = 0.0, count = 0.0;
        for (size_t k = 0; k < freqs.size(); ++k)
            if (freqs[k].weight == 1.0)
            {
                mean += db[k] - s.targetDb[k];
                count += 1.0;
            }
        mean /= count;
        double sum = 0.0;
        for (size_t k = 0; k < freqs.size(); ++k)
            if (freqs[k].weight == 1.0)
                sum += (db[k] - s.targetDb[k] - mean) * (db[k] - s.targetDb[k] - mean);
        return std::sqrt(sum / count);
    }

    double addSetting(const std::vector<double>& p, const FitSetting& s, double emphasis, size_t rateIndex,
                      std::vector<double>* normal, std::vector<double>* gradient, Probe& probe) const
    {
        const auto& freqs = blockFitFrequencies();
        const double rate = kRateHz[rateIndex];
        // The blended values and, per corner, d(blended value)/d(parameter).
        double v[kValues] = {};
        double chain[8][kValues];
        for (int c = 0; c < s.count; ++c)
        {
            const double* q = &p[size_t(s.corners[c]) * kValues];
            const double w = s.weights[c];
            for (int i = 0; i < 3; ++i)
            {
                const double g = std::exp(q[i]);
                v[i] += w * g;
                chain[c][i] = w * g;
            }
            for (int i = 3; i < 5; ++i)
            {
                const double fc = std::exp(q[i]);
                const double pole = std::exp(-2.0 * M_PI * fc / rate);
                v[i] += w * (1.0 - pole);
                chain[c][i] = w * pole * 2.0 * M_PI * fc / rate;
            }
        }
        for (int c = 0; c < s.count; ++c)
            for (int i = 0; i < kValues; ++i)
                probe.chain[c][i] = chain[c][i];
        probe.db.resize(freqs.size());
        probe.slope.resize(freqs.size());
        double a[kValues][kValues] = {}, b[kValues] = {};
        double cost = 0.0;
        for (size_t k = 0; k < freqs.size(); ++k)
        {
            const cplx z = zInv[rateIndex][k];
            const ThreeBandSplitResponse split = ThreeBandSplit::response(v[3], v[4], z);
            const cplx lp1 = split.lowPassA, lp2 = split.lowPassB;
            const cplx parts[3] = {lp1, lp2 - lp1, 1.0 - lp2};
            const cplx h = split.mix(v[0], v[1], v[2]);
            const double power = std::max(std::norm(h), 1.0e-24);
            const double w = freqs[k].weight * s.weight * emphasis;
            probe.db[k] = 10.0 * std::log10(power);
            const double r = w * (probe.db[k] - s.targetDb[k]);
            cost += r * r;
            if (normal == nullptr)
                continue;
            // d(lp)/d(b0) of lp = b0 / (1 - (1 - b0) z) is (1 - z) (lp / b0)^2.
            const cplx dh[kValues] = {parts[0], parts[1], parts[2], (v[0] - v[1]) * (1.0 - z) * std::pow(lp1 / v[3], 2),
                                      (v[1] - v[2]) * (1.0 - z) * std::pow(lp2 / v[4], 2)};
            double u[kValues];
            for (int i = 0; i < kValues; ++i)
            {
                probe.slope[k][size_t(i)] = kDbPerNeper * (std::conj(h) * dh[i]).real() / power;
                u[i] = w * probe.slope[k][size_t(i)];
            }
            for (int i = 0; i < kValues; ++i)
            {
                b[i] += u[i] * r;
                for (int j = 0; j < kValues; ++j)
                    a[i][j] += u[i] * u[j];
            }
        }
        if (normal == nullptr)
            return cost;
        const size_t n = p.size();
        for (int c = 0; c < s.count; ++c)
        {
            const size_t row0 = size_t(s.corners[c]) * kValues;
            for (int i = 0; i < kValues; ++i)
            {
                (*gradient)[row0 + size_t(i)] += chain[c][i] * b[i];
                for (int d = 0; d < s.count; ++d)
                {
                    const size_t col0 = size_t(s.corners[d]) * kValues;
                    double* row = &(*normal)[(row0 + size_t(i)) * n + col0];
                    for (int j = 0; j < kValues; ++j)
                        row[j] += chain[c][i] * a[i][j] * chain[d][j];
                }
            }
        }
        return cost;
    }

    const std::vector<FitSetting>& settings;
    std::vector<double> home;
    std::vector<std::vector<double>> emphasis; // by rate, then setting
    std::vector<Step> steps;
    std::vector<std::vector<cplx>> zInv; // by rate, then fit frequency
};

void clampValues(std::vector<double>& p)
{
    for (size_t point = 0; point < p.size() / kValues; ++point)
    {
        double* q = &p[point * kValues];
        for (int i = 0; i < 3; ++i)
            q[i] = std::clamp(q[i], std::log(kMinGain), std::log(kMaxGain));
        q[3] = std::clamp(q[3], std::log(kMinF1), std::log(kMaxF1));
        q[4] = std::clamp(q[4], q[3] + std::log(kMinCornerRatio), std::log(kMaxF2));
    }
}
void levenbergMarquardt(const Problem& problem, std::vector<double>& p)
{
    const size_t n = p.size();
    std::vector<double> normal, gradient, trialNormal, trialGradient;
    double cost = problem.evaluate(p, &normal, &gradient);
    double lambda = 1.0e-3;
    constexpr int kMaxIterations = 40;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration)
    {
        bool improved = false;
        while (lambda < 1.0e6)
        {
            LowerBand damped(n, kBand);
            for (size_t i = 0; i < n; ++i)
            {
                for (size_t k = damped.first(i); k < i; ++k)
                    damped.at(i, k) = normal[i * n + k];
                damped.at(i, i) = normal[i * n + i] + (lambda * normal[i * n + i] + 1.0e-9);
            }
            std::vector<double> step = solveBandedSymmetric(std::move(damped), gradient);
            std::vector<double> trial = p;
            for (size_t i = 0; i < n; ++i)
                trial[i] -= step[i];
            clampValues(trial);
            // The trial's slopes come with its cost, so a trial that is taken
            // is not evaluated a second time (a tenth less time in all).
            const double trialCost = problem.evaluate(trial, &trialNormal, &trialGradient);
            if (trialCost < cost)
            {
                improved = cost - trialCost > 1.0e-5 * cost;
                p = std::move(trial);
                cost = trialCost;
                std::swap(normal, trialNormal);
                std::swap(gradient, trialGradient);
                lambda = std::max(lambda * 0.3, 1.0e-9);
                break;
            }
            lambda *= 4.0;
        }
        if (!improved)
            break;
    }
}
} // namespace

std::vector<FitSetting> fitSettings(const Voicing& v)
{
    // Half-way points in every direction (a 9 x 9 x 9 lattice, the grid
    // included); the quarter-way points along every knob's travel with the
    // other two knobs on the grid, and the eighths of the first step from 0,
    // where a pot's end changes the network most; and the quarter-way points
    // along the diagonal of every grid cell.
    std::vector<FitSetting> settings;
    auto add = [&](int b, int m, int t) {
        const int at[3] = {b, m, t};
        FitSetting s = blendAt(at);
        s.weight = s.count == 1 ? kGridPointWeight : 1.0;
        const ToneNetwork net = buildNetwork(v, b / double(kTravel), m / double(kTravel), t / double(kTravel));
        for (const Frequency& f : blockFitFrequencies())
            s.targetDb.push_back(20.0 * std::log10(std::abs(net.response(f.hz))));
        settings.push_back(std::move(s));
    };
    constexpr int kHalf = kEighths / 2, kQuarter = kEighths / 4;
    for (int b = 0; b <= kTravel; b += kHalf)
        for (int m = 0; m <= kTravel; m += kHalf)
            for (int t = 0; t <= kTravel; t += kHalf)
                add(b, m, t);
    auto alongEveryKnob = [&](int x) {
        for (int a = 0; a <= kTravel; a += kEighths)
            for (int b = 0; b <= kTravel; b += kEighths)
            {
                add(x, a, b);
                add(a, x, b);
                add(a, b, x);
            }
    };
    for (int x = kQuarter; x < kTravel; x += kHalf)
        alongEveryKnob(x);
    for (int x = 1; x < kEighths; x += 2)
        alongEveryKnob(x);
    for (int b = 0; b < kTravel; b += kEighths)
        for (int m = 0; m < kTravel; m += kEighths)
            for (int t = 0; t < kTravel; t += kEighths)
                for (int e = kQuarter; e < kEighths; e += kHalf)
                    add(b + e, m + e, t + e);
    return settings;
}

GridBands fitGridToBlock(const std::vector<FitSetting>& settings, const GridBands& start)
{
    std::vector<double> p;
    for (const ThreeBand& b : start)
        for (double x : {b.gLow, b.gMid, b.gHigh, b.f1, b.f2})
            p.push_back(std::log(x));
    clampValues(p);
    Problem problem(settings, p);

    levenbergMarquardt(problem, p);
    for (int round = 0; round < kEmphasisRounds; ++round)
    {
        if (problem.emphasiseWorst(p) == 0)
            break;
        levenbergMarquardt(problem, p);
    }

    GridBands out;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double* q = &p[i * kValues];
        out[i] = {std::exp(q[0]), std::exp(q[1]), std::exp(q[2]), std::exp(q[3]), std::exp(q[4])};
    }
    return out;
}
} // namespace tonegen
