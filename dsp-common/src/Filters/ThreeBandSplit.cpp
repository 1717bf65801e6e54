#include "Filters/ThreeBandSplit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

namespace
{
// Four floats side by side; each lane takes exactly the scalar steps.
typedef float Lanes4 __attribute__((vector_size(16)));

// Samples per stretch of the pair pass: the four low-passes' outputs of a
// stretch wait on the stack (1 KiB) for the band sums.
constexpr int kPairStretch = 64;

// The band sum of four samples of one side, lows and belows as lanes:
// low lo + mid (below - lo) + high (x - below), in the scalar order.
inline Lanes4 bandSum(const float* gains, Lanes4 lo, Lanes4 below, Lanes4 x)
{
    return gains[0] * lo + gains[1] * (below - lo) + gains[2] * (x - below);
}

inline Lanes4 load4(const float* p)
{
    Lanes4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Lanes4 v)
{
    std::memcpy(p, &v, sizeof v);
}
} // namespace

void ThreeBandSplit::processPair(ThreeBandSplit& left, ThreeBandSplit& right, const float* inL, const float* inR,
                                 float* outL, float* outR, int n, const float* gainsL, const float* gainsR)
{
    // process() on each. The four recursions (A and B of each side) run as
    // the lanes of one vector, a sample at a time; the band sums, which no
    // recursion waits for, then run four samples at a time from what the
    // lanes left on the stack.
    Lanes4 b0 = {left.lowPassA.getB0(), left.lowPassB.getB0(), right.lowPassA.getB0(), right.lowPassB.getB0()};
    Lanes4 a1 = {left.lowPassA.getA1(), left.lowPassB.getA1(), right.lowPassA.getA1(), right.lowPassB.getA1()};
    Lanes4 y = {left.lowPassA.state(), left.lowPassB.state(), right.lowPassA.state(), right.lowPassB.state()};
    alignas(16) float lanes[4 * kPairStretch];
    for (int at = 0; at < n; at += kPairStretch)
    {
        const int m = n - at < kPairStretch ? n - at : kPairStretch;
        const float* xL = inL + at;
        const float* xR = inR + at;
        for (int i = 0; i < m; ++i)
        {
            const Lanes4 x = {xL[i], xL[i], xR[i], xR[i]};
            y = b0 * x - a1 * y;
            store4(lanes + 4 * i, y);
        }
        float* oL = outL + at;
        float* oR = outR + at;
        int i = 0;
        for (; i + 4 <= m; i += 4)
        {
            // Rows are samples, columns lanes: transpose to one vector per lane.
            const Lanes4 s0 = load4(lanes + 4 * i), s1 = load4(lanes + 4 * i + 4);
            const Lanes4 s2 = load4(lanes + 4 * i + 8), s3 = load4(lanes + 4 * i + 12);
            const Lanes4 t0 = __builtin_shufflevector(s0, s1, 0, 4, 1, 5); // aL0 aL1 bL0 bL1
            const Lanes4 t1 = __builtin_shufflevector(s2, s3, 0, 4, 1, 5); // aL2 aL3 bL2 bL3
            const Lanes4 t2 = __builtin_shufflevector(s0, s1, 2, 6, 3, 7); // aR0 aR1 bR0 bR1
            const Lanes4 t3 = __builtin_shufflevector(s2, s3, 2, 6, 3, 7); // aR2 aR3 bR2 bR3
            const Lanes4 loL = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
            const Lanes4 belowL = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
            const Lanes4 loR = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
            const Lanes4 belowR = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
            // Both inputs read before either output is written (each side may run in place).
            const Lanes4 sumL = bandSum(gainsL, loL, belowL, load4(xL + i));
            const Lanes4 sumR = bandSum(gainsR, loR, belowR, load4(xR + i));
            store4(oL + i, sumL);
            store4(oR + i, sumR);
        }
        for (; i < m; ++i)
        {
            const float* s = lanes + 4 * i;
            const float loL = s[0], belowL = s[1], loR = s[2], belowR = s[3];
            const float x0 = xL[i], x1 = xR[i];
            oL[i] = gainsL[0] * loL + gainsL[1] * (belowL - loL) + gainsL[2] * (x0 - belowL);
            oR[i] = gainsR[0] * loR + gainsR[1] * (belowR - loR) + gainsR[2] * (x1 - belowR);
        }
    }
    left.lowPassA.endLowPassRun({b0[0], a1[0], y[0]});
    left.lowPassB.endLowPassRun({b0[1], a1[1], y[1]});
    right.lowPassA.endLowPassRun({b0[2], a1[2], y[2]});
    right.lowPassB.endLowPassRun({b0[3], a1[3], y[3]});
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
