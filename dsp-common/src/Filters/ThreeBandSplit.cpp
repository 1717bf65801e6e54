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

void ThreeBandSplit::processPair(ThreeBandSplit& left, ThreeBandSplit& right, const float* inL, const float* inR,
                                 float* outL, float* outR, int n, const float* gainsL, const float* gainsR)
{
    // process() on each, the four recursions in one pass.
    FiltOnePole::LowPassRun aL = left.lowPassA.lowPassRun(), bL = left.lowPassB.lowPassRun();
    FiltOnePole::LowPassRun aR = right.lowPassA.lowPassRun(), bR = right.lowPassB.lowPassRun();
    const float lowL = gainsL[0], midL = gainsL[1], highL = gainsL[2];
    const float lowR = gainsR[0], midR = gainsR[1], highR = gainsR[2];
    for (int i = 0; i < n; ++i)
    {
        const float xL = inL[i], xR = inR[i];
        const float loL = aL.step(xL), loR = aR.step(xR);
        const float belowL = bL.step(xL), belowR = bR.step(xR);
        outL[i] = lowL * loL + midL * (belowL - loL) + highL * (xL - belowL);
        outR[i] = lowR * loR + midR * (belowR - loR) + highR * (xR - belowR);
    }
    left.lowPassA.endLowPassRun(aL);
    left.lowPassB.endLowPassRun(bL);
    right.lowPassA.endLowPassRun(aR);
    right.lowPassB.endLowPassRun(bR);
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
