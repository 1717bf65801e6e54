/*
 * Computes pole coefficients from a corner and the current rate, and runs the first-order
 * recursions over blocks. The block loops work on local copies of the history and store it back
 * after the last sample, so cutting a signal into blocks differently gives the same output.
 * Designing leaves that history alone, so a filter can be retuned between blocks.
 */
#include "Filters/FiltOnePole.h"

#include "Filters/DesignLimits.h"

#include <cmath>

double onePolePole(float fc, float rate)
{
    const float corner = filterlimits::onePoleCorner(fc, rate);
    return std::exp(-2.0 * static_cast<double>(LibCommon::pi) * corner / rate);
}

void FiltOnePole::setLPF(float corner)
{
    // Keeps the corner as requested, not as limited, so setSampleRate limits it afresh for the new
    // rate.
    fc = corner;
    const double p = onePolePole(corner, sampleRate);
    // Gives unity gain at 0 Hz: p = 0.9 makes b0 = 0.1 and a1 = -0.9, and 0.1 / (1 - 0.9) = 1.
    b0 = static_cast<float>(1.0 - std::fabs(p));
    a1 = static_cast<float>(-p);
}

void FiltOnePole::setHPF(float corner)
{
    c = static_cast<float>(onePolePole(corner, sampleRate));
}

void FiltOnePole::DCBlockSetFc(float corner)
{
    const float limited = filterlimits::onePoleCorner(corner, sampleRate);
    R = std::exp(-LibCommon::twoPi * limited / sampleRate);
}

void FiltOnePole::process(const float* in, float* out, int n)
{
    float y = y1;
    for (int i = 0; i < n; ++i)
    {
        y = b0 * in[i] - a1 * y;
        out[i] = y;
    }
    y1 = y;
}

void FiltOnePole::processPair(FiltOnePole& a, FiltOnePole& b, const float* in, float* outA, float* outB, int n)
{
    const float b0A = a.b0, a1A = a.a1, b0B = b.b0, a1B = b.a1;
    float yA = a.y1, yB = b.y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        yA = b0A * x - a1A * yA;
        yB = b0B * x - a1B * yB;
        outA[i] = yA;
        outB[i] = yB;
    }
    a.y1 = yA;
    b.y1 = yB;
}

void FiltOnePole::HPF_Process(const float* in, float* out, int n)
{
    float xp = x1, y = y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        // A constant input dies away by c per sample: with c = 0.9, a step from 0 to 1 gives 0.9,
        // then 0.81.
        y = c * (x - xp + y);
        xp = x;
        out[i] = y;
    }
    x1 = xp;
    y1 = y;
}

void FiltOnePole::DCBlockProcess(const float* in, float* out, int n)
{
    DcBlockerRun run = dcBlockerRun();
    for (int i = 0; i < n; ++i)
        out[i] = run.step(in[i]);
    endDcBlockerRun(run);
}

void FiltOnePole::DCBlockProcessPair(FiltOnePole& a, FiltOnePole& b, const float* inA, const float* inB,
                                     float* outA, float* outB, int n)
{
    DcBlockerRun runA = a.dcBlockerRun();
    DcBlockerRun runB = b.dcBlockerRun();
    for (int i = 0; i < n; ++i)
    {
        const float x = inA[i];
        const float y = inB[i];
        outA[i] = runA.step(x);
        outB[i] = runB.step(y);
    }
    a.endDcBlockerRun(runA);
    b.endDcBlockerRun(runB);
}

void FiltOnePole::setSampleRate(float)
{
    // Overwrites b0 and a1 but leaves c and R, which follow a new rate only when they are set
    // again.
    setLPF(fc);
}

void FiltOnePole::resetToConstruction()
{
    *this = FiltOnePole();
}
