#pragma once

#include "Core/BlockChunk.h"
#include "Core/IFxCommon.h"
#include "Core/LibCommon.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// One block of one channel through the effect's contract.
inline void runBlock(IFxCommon& fx, const float* in, float* out, int n)
{
    float* ip = const_cast<float*>(in);
    IFxCommon::ProcessParam p;
    p.iChannels = 1;
    p.iSamples = n;
    p.ppInputs = &ip;
    p.ppOutputs = &out;
    p.ppSideChainInputs = &ip;
    fx.process(p);
}

// Runs the effect switched on (past its fade-in) over `in` in blocks of `block`.
inline std::vector<float> runOn(IFxCommon& fx, const std::vector<float>& in, int block = 256)
{
    fx.powerOn(true);
    std::vector<float> silence(static_cast<size_t>(block), 0.0f), sink(static_cast<size_t>(block));
    for (int i = 0; i < 4; ++i)
        runBlock(fx, silence.data(), sink.data(), block);
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        runBlock(fx, in.data() + at, out.data() + at, n);
    }
    return out;
}

inline float peakFrom(const std::vector<float>& v, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < v.size(); ++i)
        peak = std::max(peak, std::fabs(v[i]));
    return peak;
}
} // namespace drivetest
