#include "Filters/ThreeBandSplit.h"

#include <cmath>

void ThreeBandSplit::setSplit(float b0A, float b0B)
{
    lowPassA.setB0(b0A);
    lowPassA.setA1(-(1.0f - b0A));
    lowPassB.setB0(b0B);
    lowPassB.setA1(-(1.0f - b0B));
}

void ThreeBandSplit::process(const float* in, float* out, int n, float lowGain, float midGain, float highGain)
{
    // One pass: the two low-passes' recursions overlap, and the bands and
    // their sum (independent of the next sample) fill the time they wait.
    FiltOnePole::LowPassRun a = lowPassA.lowPassRun();
    FiltOnePole::LowPassRun b = lowPassB.lowPassRun();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float lo = a.step(x);
        const float belowB = b.step(x);
        const float hi = x - belowB;
        const float md = belowB - lo;
        out[i] = lowGain * lo + midGain * md + highGain * hi;
    }
    lowPassA.endLowPassRun(a);
    lowPassB.endLowPassRun(b);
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
