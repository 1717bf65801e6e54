/*
 * Maps a knob to a target gain and multiplies blocks by a gain that glides toward it. Setting the
 * knob moves only the target; the process methods carry out the glide. Each loads the current gain
 * into a local, steps it for every sample and stores it back after the loop, so the next block
 * continues where this one ended. The blocker variants also take a run from the filter and hand it
 * back at the end.
 */
#include "Tables/Taper.h"

#include "Core/UnitRange.h"

namespace
{
// Coefficients of k, k^2, k^3, k^4 for the types that have a polynomial of their own.
struct TaperPolynomial
{
    int type;
    double c1, c2, c3, c4;
};

// The curves need not end at exactly 1: at k = 1 the type 1 row sums to about 0.974, the type 5
// row to about 1.001.
constexpr TaperPolynomial kTaperPolynomials[] = {
    {1, 0.104723672082216, 0.015714188195984, -0.250596548961738, 1.10445688471751},
    {4, 4.21980554357958, -7.55416888963009, 6.50488331731685, -2.17069664375595},
    {5, 2.11527060954362, -1.83435992861297, 0.941062816522106, -0.221074510317038},
};

constexpr int kLinearType = 6;
} // namespace

float audioTaper(float k)
{
    return 0.37623838f * k + 0.31467932f * k * k + 0.16335705f * k * k * k + 0.1445363f * k * k * k * k;
}

float taperGain(int type, float k)
{
    if (type == kLinearType)
        return k;
    for (const TaperPolynomial& p : kTaperPolynomials)
        if (p.type == type)
        {
            const double x = k;
            return static_cast<float>(p.c1 * x + p.c2 * x * x + p.c3 * x * x * x + p.c4 * x * x * x * x);
        }
    // Types without a row end here, the default type 0 among them.
    return audioTaper(k);
}

void Taper::setKnob(float k)
{
    target = taperGain(type, clampUnit(k));
}

void Taper::processAfterBlocker(FiltOnePole& blocker, const float* in, float* out, int n)
{
    FiltOnePole::DcBlockerRun run = blocker.dcBlockerRun();
    float g = current;
    const float t = target;
    for (int i = 0; i < n; ++i)
    {
        // The gain steps before it is used: from 0 toward 1 the first sample is scaled by 0.002,
        // the second by 0.003996.
        g = 0.998f * g + 0.002f * t;
        out[i] = run.step(in[i]) * g;
    }
    current = g;
    blocker.endDcBlockerRun(run);
}

void Taper::processAfterBlockerPair(Taper& a, Taper& b, FiltOnePole& blockerA, FiltOnePole& blockerB,
                                    const float* inA, const float* inB, float* outA, float* outB, int n)
{
    FiltOnePole::DcBlockerRun runA = blockerA.dcBlockerRun();
    FiltOnePole::DcBlockerRun runB = blockerB.dcBlockerRun();
    float gA = a.current, gB = b.current;
    const float tA = a.target, tB = b.target;
    for (int i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written, so writing one side cannot change
        // the other side's sample at this index.
        const float xA = inA[i];
        const float xB = inB[i];
        gA = 0.998f * gA + 0.002f * tA;
        gB = 0.998f * gB + 0.002f * tB;
        outA[i] = runA.step(xA) * gA;
        outB[i] = runB.step(xB) * gB;
    }
    a.current = gA;
    b.current = gB;
    blockerA.endDcBlockerRun(runA);
    blockerB.endDcBlockerRun(runB);
}

void Taper::process(const float* in, float* out, int n)
{
    float g = current;
    const float t = target;
    for (int i = 0; i < n; ++i)
    {
        g = 0.998f * g + 0.002f * t;
        out[i] = in[i] * g;
    }
    current = g;
}
