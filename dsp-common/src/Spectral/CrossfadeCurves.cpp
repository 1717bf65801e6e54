/*
 * Builds all the curves end to end in one flat array on first use, after which curve only clamps
 * the overlap and returns a pointer into it.
 */
#include "Spectral/CrossfadeCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pv_crossfade
{
namespace
{
struct Table
{
    std::vector<float> values;
    std::vector<size_t> start; // offset of curve L at index L - kMinOverlap

    Table()
    {
        for (int L = kMinOverlap; L <= kMaxOverlap; ++L)
        {
            start.push_back(values.size());
            // With L = 768 the period is 1535, so h(767) falls just short of 1; dividing by it
            // makes the curve end at 1.
            const double period = 2.0 * L - 1.0;
            auto h = [period](int i) { return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / period); };
            const double last = h(L - 1);
            for (int i = 0; i < L; ++i)
                values.push_back(static_cast<float>(std::round(h(i) / last * 1e8) / 1e8));
        }
    }
};
} // namespace

const float* curve(int L)
{
    static const Table table;
    const int clamped = std::clamp(L, kMinOverlap, kMaxOverlap);
    return table.values.data() + table.start[static_cast<size_t>(clamped - kMinOverlap)];
}
} // namespace pv_crossfade
