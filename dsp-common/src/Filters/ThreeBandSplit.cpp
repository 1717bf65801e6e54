#include "Filters/ThreeBandSplit.h"

#include "Core/BlockChunk.h"
#include "Core/VectorOps.h"

#include <cmath>

ThreeBandSplit::ThreeBandSplit()
{
    // Room for an effect's longest piece of a block (see BlockChunk.h).
    low.growTo(kMaxChunkSamples);
    mid.growTo(kMaxChunkSamples);
    high.growTo(kMaxChunkSamples);
}

void ThreeBandSplit::setSplit(float b0A, float b0B)
{
    lowPassA.setB0(b0A);
    lowPassA.setA1(-(1.0f - b0A));
    lowPassB.setB0(b0B);
    lowPassB.setA1(-(1.0f - b0B));
}

void ThreeBandSplit::process(const float* in, float* out, int n, float lowGain, float midGain, float highGain)
{
    if (n <= 0)
        return;
    float* lo = low.growTo(n);
    float* md = mid.growTo(n);
    float* hi = high.growTo(n);
    FiltOnePole::processPair(lowPassA, lowPassB, in, lo, md, n); // md: everything below B, for now
    vops::sub(in, md, hi, n);
    vops::sub(md, lo, md, n);
    for (int i = 0; i < n; ++i)
        out[i] = lowGain * lo[i] + midGain * md[i] + highGain * hi[i];
}

ThreeBandSplitResponse ThreeBandSplit::response(double b0A, double b0B, std::complex<double> zInv)
{
    // As setSplit designs them: y = b0 x - a1 y1 with a1 = -(1 - b0).
    auto lowPass = [zInv](double b0) { return b0 / (1.0 + -(1.0 - b0) * zInv); };
    return {lowPass(b0A), lowPass(b0B)};
}

ThreeBandSplitResponse ThreeBandSplit::response(double b0A, double b0B, double hz, double rate)
{
    constexpr double kTwoPi = 6.283185307179586;
    return response(b0A, b0B, std::polar(1.0, -kTwoPi * hz / rate));
}
