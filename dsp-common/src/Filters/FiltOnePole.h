#pragma once

#include "Core/LibCommon.h"

// A first-order section in one of four roles: low-pass, high-pass, DC blocker
// or parameter smoother. The roles share the previous input and output, so
// one instance serves one role only. Designs read LibCommon::sampleRate.
class FiltOnePole : public LibCommon
{
public:
    // Low-pass: p = exp(-2 pi fc / rate); b0 = 1 - p, a1 = -p. Stores fc.
    void setLPF(float fc);
    // High-pass: c = exp(-2 pi fc / rate).
    void setHPF(float fc);
    void DCBlockSet(float r) { R = r; }
    // DC blocker pole R = exp(-2 pi fc / rate), in float.
    void DCBlockSetFc(float fc);
    void setB0(float v) { b0 = v; }
    void setA1(float v) { a1 = v; }

    void setSmoothCoeff(float k) { b0 = k; }
    void setSmoothState(float s) { y1 = s; }
    // y1 = y1 + b0 (x - y1)
    float processSmooth(float x)
    {
        y1 = y1 + b0 * (x - y1);
        return y1;
    }
    // True when processSmooth(x) would leave the value where it is.
    bool smoothRestsAt(float x) const { return y1 + b0 * (x - y1) == y1; }

    // All block forms accept in == out and keep their state across calls.
    // Low-pass: y = b0 x - a1 y1.
    void process(const float* in, float* out, int n);
    void LPF_Process(const float* in, float* out, int n) { process(in, out, n); }
    // a.process(in, outA, n) and b.process(in, outB, n) in one pass (the same
    // samples): the two recursions overlap. outA and outB must not be in.
    static void processPair(FiltOnePole& a, FiltOnePole& b, const float* in, float* outA, float* outB, int n);
    // y = c (x - x1 + y1)
    void HPF_Process(const float* in, float* out, int n);
    // One sample of process() and of HPF_Process(), inline for loops that
    // feed back every sample.
    float lowPassTick(float x)
    {
        y1 = b0 * x - a1 * y1;
        return y1;
    }
    float highPassTick(float x)
    {
        y1 = c * (x - x1 + y1);
        x1 = x;
        return y1;
    }
    // y = x - x1 + R y1
    void DCBlockProcess(const float* in, float* out, int n);
    // a.DCBlockProcess(inA, outA, n) and b.DCBlockProcess(inB, outB, n) in
    // one pass, the two recursions overlapping. Each side may run in place;
    // inA may equal inB, and then neither out may be that buffer.
    static void DCBlockProcessPair(FiltOnePole& a, FiltOnePole& b, const float* inA, const float* inB, float* outA,
                                   float* outB, int n);
    // The DC blocker taken into another pass sample by sample, so that its
    // recursion overlaps that pass's work: dcBlockerRun(), step() per sample,
    // then endDcBlockerRun(). The same samples as DCBlockProcess.
    struct DcBlockerRun
    {
        float R, xp, y;
        float step(float x)
        {
            y = x - xp + R * y;
            xp = x;
            return y;
        }
    };
    DcBlockerRun dcBlockerRun() const { return {R, x1, y1}; }
    void endDcBlockerRun(const DcBlockerRun& run)
    {
        x1 = run.xp;
        y1 = run.y;
    }
    // The low-pass taken into another pass the same way: lowPassRun(), step()
    // per sample, then endLowPassRun(). The same samples as process().
    struct LowPassRun
    {
        float b0, a1, y;
        float step(float x)
        {
            y = b0 * x - a1 * y;
            return y;
        }
    };
    LowPassRun lowPassRun() const { return {b0, a1, y1}; }
    void endLowPassRun(const LowPassRun& run) { y1 = run.y; }

    // Re-designs the low-pass at the stored corner for the current rate (the argument is unused).
    void setSampleRate(float rate);
    // Every field back to its value at construction, coefficients included.
    void resetToConstruction();
    bool stateIsFinite() const { return x1 * 0.0f == 0.0f && y1 * 0.0f == 0.0f; }
    // The previous input and output back to 0; the design stays.
    void reset()
    {
        x1 = 0.0f;
        y1 = 0.0f;
    }

    float getB0() const { return b0; }
    float getA1() const { return a1; }
    float getR() const { return R; }
    float getC() const { return c; }
    float state() const { return y1; }

private:
    float b0 = 1.0f;
    float a1 = 0.0f;
    float R = 0.0f;
    float c = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float fc = 100.0f;
};

// Coefficient of a one-pole section: exp(-2 pi fc / rate) in double, the
// corner kept within the limits every design keeps.
double onePolePole(float fc, float rate);
