/*
 * Scores the block against the ideal network by comparing levels in dB at one shared list of
 * frequencies. A NetworkReference computes the network's levels for a fixed set of knob settings;
 * no sample rate enters into them, so one reference serves measurements at several rates.
 * measureAccuracy walks the same settings, asks the block for its levels and reduces each pair
 * through shapeError to the worst figures.
 */
#include "TonestackAccuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonegen
{
namespace
{
// The comparison is strict and a Worst starts at 0 dB, so the first of equal figures stays and a
// negative one is never recorded.
void keepWorst(Worst& worst, double db, const KnobSetting& at, double hz = 0.0)
{
    if (db > worst.db)
        worst = {db, at, hz};
}
} // namespace

const std::vector<double>& judgedHz()
{
    static const std::vector<double> hz = [] {
        std::vector<double> f;
        // Neighbours keep a constant ratio of about 1.11, from 80 Hz at k = 0 to 5000 Hz at k =
        // 39.
        for (int k = 0; k < 40; ++k)
            f.push_back(80.0 * std::pow(5000.0 / 80.0, k / 39.0));
        return f;
    }();
    return hz;
}

Levels networkDb(const Voicing& v, double bass, double mid, double treble)
{
    const ToneNetwork net = buildNetwork(v, bass, mid, treble);
    Levels db;
    for (double hz : judgedHz())
        db.push_back(20.0 * std::log10(std::abs(net.response(hz))));
    return db;
}

// Differences of 1, 2 and 3 dB have a mean of 2, which leaves -1, 0 and 1: 0.82 dB rms and a 1 dB
// peak at the first frequency. Both lists must be taken at judgedHz(), which supplies peakHz by
// index.
Shape shapeError(const Levels& block, const Levels& network)
{
    double mean = 0.0;
    for (size_t k = 0; k < block.size(); ++k)
        mean += block[k] - network[k];
    mean /= double(block.size());
    Shape s{0.0, 0.0, 0.0};
    double sum = 0.0;
    for (size_t k = 0; k < block.size(); ++k)
    {
        const double d = block[k] - network[k] - mean;
        sum += d * d;
        if (std::fabs(d) > s.peakDb)
        {
            s.peakDb = std::fabs(d);
            s.peakHz = judgedHz()[k];
        }
    }
    s.rmsDb = std::sqrt(sum / double(block.size()));
    return s;
}

KnobSetting KnobLine::at(int eighth) const
{
    // 33 positions span 32 steps, so eighth 8 gives 0.25, the second grid point.
    const double x = eighth / double(kPositions - 1);
    switch (knob)
    {
    case 0: return {x, other[0], other[1]};
    case 1: return {other[0], x, other[1]};
    default: return {other[0], other[1], x};
    }
}

NetworkReference::NetworkReference(const Voicing& v)
{
    for (int knob = 0; knob < 3; ++knob)
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b)
            {
                Line l{{knob, {a / 4.0, b / 4.0}}, {}};
                for (int e = 0; e < KnobLine::kPositions; ++e)
                {
                    const KnobSetting s = l.line.at(e);
                    l.levels.push_back(networkDb(v, s.bass, s.mid, s.treble));
                }
                lines.push_back(std::move(l));
            }
    // Here all three knobs move together. e leaves out 0 and 8, the cell's corners, which the
    // lines already cover; b = 1, m = 0, t = 3 and e = 4 give 0.375, 0.125, 0.875.
    for (int b = 0; b < 4; ++b)
        for (int m = 0; m < 4; ++m)
            for (int t = 0; t < 4; ++t)
                for (int e = 1; e < 8; ++e)
                {
                    const KnobSetting s{(b + e / 8.0) / 4.0, (m + e / 8.0) / 4.0, (t + e / 8.0) / 4.0};
                    diagonals.push_back({s, networkDb(v, s.bass, s.mid, s.treble)});
                }
}

Accuracy measureAccuracy(const NetworkReference& network, const TonestackBlockResponse& block)
{
    Accuracy a;
    auto blockAt = [&](const KnobSetting& s) { return block.levelsDb(s.bass, s.mid, s.treble, judgedHz()); };
    for (const NetworkReference::Line& l : network.lines)
    {
        Levels before;
        for (int e = 0; e < KnobLine::kPositions; ++e)
        {
            const KnobSetting s = l.line.at(e);
            const Levels now = blockAt(s);
            const Shape d = shapeError(now, l.levels[size_t(e)]);
            if (e % 8 != 0)
                keepWorst(a.betweenRms, d.rmsDb, s);
            else if (l.line.knob == 0) // every grid point lies on exactly one bass line
            {
                keepWorst(a.gridRms, d.rmsDb, s);
                keepWorst(a.gridPeak, d.peakDb, s, d.peakHz);
            }
            // Falls compare plain levels, with no mean removed. Where the block rises the figure
            // is negative and keepWorst drops it; the setting noted is the upper end of the step.
            if (e > 0)
                for (size_t k = 0; k < now.size(); ++k)
                    if (l.levels[size_t(e)][k] > l.levels[size_t(e - 1)][k] + kRiseDb)
                        keepWorst(a.fall, before[k] - now[k], s, judgedHz()[k]);
            before = now;
        }
    }
    for (const auto& [s, levels] : network.diagonals)
        keepWorst(a.betweenRms, shapeError(blockAt(s), levels).rmsDb, s);
    return a;
}

std::string settingText(const KnobSetting& s)
{
    char text[96];
    std::snprintf(text, sizeof text, "bass %g mid %g treble %g", s.bass, s.mid, s.treble);
    return text;
}
} // namespace tonegen
