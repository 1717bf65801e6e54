#include "Filters/FiltBiquad.h"

#include "Core/VectorOps.h"

FiltBiquad::FiltBiquad()
{
    apply(BiquadCoeffsD{});
}

void FiltBiquad::apply(const BiquadCoeffsD& e)
{
    peakDesigned = false;
    exact = e;
    const BiquadCoeffs c = biquad::rounded(e);
    current = c;
    blockCoeffs[0] = c.b0;
    blockCoeffs[1] = c.b1;
    blockCoeffs[2] = c.b2;
    blockCoeffs[3] = c.a1;
    blockCoeffs[4] = c.a2;
}

void FiltBiquad::setPK(float gainDb, float f, float q)
{
    apply(biquad::exact::peak(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLP(float gainDb, float f, float q)
{
    apply(biquad::exact::lowPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setHP(float gainDb, float f, float q)
{
    apply(biquad::exact::highPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setBP(float gainDb, float f, float q)
{
    apply(biquad::exact::bandPass(gainDb, f, q, sampleRate));
}

void FiltBiquad::setLS(float gainDb, float f, float slope4)
{
    apply(biquad::exact::lowShelf(gainDb, f, slope4, sampleRate));
}

void FiltBiquad::setHS(float gainDb, float f, float slope4)
{
    apply(biquad::exact::highShelf(gainDb, f, slope4, sampleRate));
}

void FiltBiquad::setFixPK(float f, float q)
{
    fixedPeak = biquad::peakShape(f, q, sampleRate);
    peakDesigned = false;
}

bool FiltBiquad::setFixPKGain(float gainDb)
{
    const double now = peakGainDb;
    const float next = static_cast<float>(now + 0.01 * (static_cast<double>(gainDb) - now));
    // A glide at rest asks for the design it already has: skip the power and divisions.
    const bool moved = !(next == peakGainDb);
    if (!moved && peakDesigned)
        return false;
    peakGainDb = next;
    apply(biquad::exact::peakFromShape(fixedPeak, peakGainDb));
    peakDesigned = true;
    return moved;
}

void FiltBiquad::setSH(double low, double high, double fc)
{
    apply(biquad::exact::firstOrderShelf(low, high, fc, sampleRate));
}

void FiltBiquad::setCoeffs(float b0, float b1, float b2, float a1, float a2)
{
    apply(BiquadCoeffsD{b0, b1, b2, a1, a2});
}

void FiltBiquad::clear()
{
    apply(BiquadCoeffsD{});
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
    const BiquadCoeffsD c = exact;
    double z1 = s1, z2 = s2;
    for (int i = 0; i < n; ++i)
    {
        const double x = in[i];
        const double y = c.b0 * x + z1;
        z1 = c.b1 * x + z2 - c.a1 * y;
        z2 = c.b2 * x - c.a2 * y;
        out[i] = static_cast<float>(y);
    }
    s1 = z1;
    s2 = z2;
}

namespace
{
// What enters a fused pass: the input as it is, or through a step of its own.
struct AsItIs
{
    float step(float x) const { return x; }
};

// K sections fused into one pass; each step is FiltBiquad::process's.
template <int K, typename Entry>
void runFused(const BiquadCoeffsD* c, double* z1, double* z2, const float* in, float* out, int n, Entry& entry)
{
    BiquadCoeffsD k[K];
    double a[K], b[K];
    for (int j = 0; j < K; ++j)
    {
        k[j] = c[j];
        a[j] = z1[j];
        b[j] = z2[j];
    }
    for (int i = 0; i < n; ++i)
    {
        float x = entry.step(in[i]);
        for (int j = 0; j < K; ++j)
        {
            const double xd = x;
            const double y = k[j].b0 * xd + a[j];
            a[j] = k[j].b1 * xd + b[j] - k[j].a1 * y;
            b[j] = k[j].b2 * xd - k[j].a2 * y;
            x = static_cast<float>(y);
        }
        out[i] = x;
    }
    for (int j = 0; j < K; ++j)
    {
        z1[j] = a[j];
        z2[j] = b[j];
    }
}
} // namespace

// Groups of up to four sections per pass keep every state in registers.
template <typename Entry>
bool FiltBiquad::runCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n, Entry& entry)
{
    constexpr int kGroup = 4;
    FiltBiquad* group[kGroup];
    BiquadCoeffsD c[kGroup];
    double z1[kGroup], z2[kGroup];
    const float* src = in;
    int index = 0;
    bool wrote = false;
    while (index < count)
    {
        int k = 0;
        for (; index < count && k < kGroup; ++index)
        {
            FiltBiquad* f = sections[index];
            if (f == nullptr)
                continue;
            group[k] = f;
            c[k] = f->exact;
            z1[k] = f->s1;
            z2[k] = f->s2;
            ++k;
        }
        if (k == 0)
            continue;
        AsItIs asItIs;
        switch (k)
        {
        case 1: wrote ? runFused<1>(c, z1, z2, src, out, n, asItIs) : runFused<1>(c, z1, z2, src, out, n, entry); break;
        case 2: wrote ? runFused<2>(c, z1, z2, src, out, n, asItIs) : runFused<2>(c, z1, z2, src, out, n, entry); break;
        case 3: wrote ? runFused<3>(c, z1, z2, src, out, n, asItIs) : runFused<3>(c, z1, z2, src, out, n, entry); break;
        default: wrote ? runFused<4>(c, z1, z2, src, out, n, asItIs) : runFused<4>(c, z1, z2, src, out, n, entry); break;
        }
        for (int j = 0; j < k; ++j)
        {
            group[j]->s1 = z1[j];
            group[j]->s2 = z2[j];
        }
        src = out;
        wrote = true;
    }
    return wrote;
}

void FiltBiquad::processCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n)
{
    AsItIs asItIs;
    if (!runCascade(sections, count, in, out, n, asItIs) && in != out)
        vops::copy(in, out, n);
}

void FiltBiquad::processCascadeAfterBlocker(FiltOnePole& blocker, FiltBiquad* const* sections, int count,
                                            const float* in, float* out, int n)
{
    FiltOnePole::DcBlockerRun run = blocker.dcBlockerRun();
    if (runCascade(sections, count, in, out, n, run))
        blocker.endDcBlockerRun(run);
    else
        blocker.DCBlockProcess(in, out, n);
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
