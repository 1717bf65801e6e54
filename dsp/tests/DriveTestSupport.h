#pragma once

#include "Core/BlockChunk.h"
#include "Core/IFxCommon.h"
#include "Core/LibCommon.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace drivetest
{
using testsupport::RateScope;

// Runs an effect's signal chain directly, without the power cross-fade, in
// pieces of at most kMaxChunkSamples, input and output in separate buffers.
template <typename Effect>
class Probe : public Effect
{
public:
    using Effect::processChannel;

    std::vector<float> run(std::vector<float> in)
    {
        std::vector<float> out(in.size());
        forEachPiece(static_cast<int>(in.size()),
                     [&](int at, int n) { processChannel(in.data() + at, out.data() + at, n); });
        return out;
    }
};

inline std::vector<float> sine(int n, double hz, float amplitude, double rate)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return v;
}

inline double rms(const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}

// The knob count and defaults of a drive, and indices outside the range
// (negative or at the count) that change nothing.
inline void expectDefaultsAndIgnoredIndices(IFxCommon& fx, const std::vector<float>& defaults, const char* id)
{
    const int count = static_cast<int>(defaults.size());
    ASSERT_EQ(fx.getNumParameters(), count) << id;
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(fx.getParameter(i), defaults[static_cast<size_t>(i)]) << id << " " << i;
    fx.setParameter(count, 0.3f);
    fx.setParameter(-1, 0.3f);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(fx.getParameter(i), defaults[static_cast<size_t>(i)]) << id << " " << i;
}

// b0 of a one-pole low-pass at corner fc, by the corner rule, in double.
inline double ruleB0(double fc, double rate)
{
    return 1.0 - std::exp(-2.0 * M_PI * fc / rate);
}
} // namespace drivetest
