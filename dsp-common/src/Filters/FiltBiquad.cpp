#include "Filters/FiltBiquad.h"

#include "Core/VectorOps.h"

FiltBiquad::FiltBiquad()
{
    apply(BiquadCoeffs{});
}

void FiltBiquad::apply(const BiquadCoeffs& c)
{
    current = c;
    blockCoeffs[0] = c.b0;
    blockCoeffs[1] = c.b1;
    blockCoeffs[2] = c.b2;
    blockCoeffs[3] = c.a1;
    blockCoeffs[4] = c.a2;
}

void FiltBiquad::setPK(float gainDb, float f, float q)
{
    apply(biquad::peak(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLP(float gainDb, float f, float q)
{
    apply(biquad::lowPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setHP(float gainDb, float f, float q)
{
    apply(biquad::highPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setBP(float gainDb, float f, float q)
{
    apply(biquad::bandPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLS(float gainDb, float f, float slope4)
{
    apply(biquad::lowShelf(gainDb, f, slope4, sampleRate));
}

void FiltBiquad::setHS(float gainDb, float f, float slope4)
{
    apply(biquad::highShelf(gainDb, f, slope4, sampleRate));
}

void FiltBiquad::setFixPK(float f, float q)
{
    fixedPeak = biquad::peakShape(f, q, sampleRate);
}

void FiltBiquad::setFixPKGain(float gainDb)
{
    const double now = peakGainDb;
    peakGainDb = static_cast<float>(now + 0.01 * (static_cast<double>(gainDb) - now));
    apply(biquad::peakFromShape(fixedPeak, peakGainDb));
}

void FiltBiquad::setSH(double low, double high, double fc)
{
    apply(biquad::firstOrderShelf(low, high, fc, sampleRate));
}

void FiltBiquad::setCoeffs(float b0, float b1, float b2, float a1, float a2)
{
    apply(BiquadCoeffs{b0, b1, b2, a1, a2});
}

void FiltBiquad::clear()
{
    apply(BiquadCoeffs{});
    clearBuffer();
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
    fixedPeak = PeakShape{};
    peakGainDb = 0.0f;
}

void FiltBiquad::clearState()
{
    clearBuffer();
    inHistory[0] = inHistory[1] = 0.0f;
    outHistory[0] = outHistory[1] = 0.0f;
}

void FiltBiquad::clearBuffer()
{
    s1 = s2 = 0.0;
}

void FiltBiquad::process(const float* in, float* out, int n)
{
    // One coefficient set for the whole block, even if a re-design lands meanwhile.
    const BiquadCoeffs c = current;
    double z1 = s1, z2 = s2;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float y = static_cast<float>(static_cast<double>(c.b0 * x) + z1);
        z1 = static_cast<double>(c.b1 * x) + z2 - static_cast<double>(c.a1 * y);
        z2 = static_cast<double>(c.b2 * x) - static_cast<double>(c.a2 * y);
        out[i] = y;
    }
    s1 = z1;
    s2 = z2;
}

float FiltBiquad::tick(float x)
{
    float y;
    process(&x, &y, 1);
    return y;
}

void FiltBiquad::vDSP_process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    float coeffs[5];
    vops::copy(blockCoeffs, coeffs, 5);
    float* x = blockIn.growTo(n + 2);
    float* y = blockOut.growTo(n + 2);
    x[0] = inHistory[0];
    x[1] = inHistory[1];
    vops::copy(in, x + 2, n);
    y[0] = outHistory[0];
    y[1] = outHistory[1];
    vops::biquadBlock(x, y, coeffs, n);
    vops::copy(y + 2, out, n);
    inHistory[0] = x[n];
    inHistory[1] = x[n + 1];
    outHistory[0] = y[n];
    outHistory[1] = y[n + 1];
}
