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

// Two channels side by side: lane 0 left, lane 1 right. GCC's vector
// operations are the scalar IEEE ones lane by lane (no contraction under
// -ffp-contract=off), so each lane gives runFused's samples.
typedef double Lanes __attribute__((vector_size(16)));
typedef float LaneFloats __attribute__((vector_size(8)));

struct PairCoeffs
{
    Lanes b0, b1, b2, a1, a2;
};

struct AsItIsPair
{
    void step(float l, float r, float& outL, float& outR) const
    {
        outL = l;
        outR = r;
    }
};

// The DC blockers of both channels before the first pass.
struct BlockerPair
{
    FiltOnePole::DcBlockerRun left, right;
    void step(float l, float r, float& outL, float& outR)
    {
        outL = left.step(l);
        outR = right.step(r);
    }
};

template <int K, typename Entry>
void runFusedPair(const PairCoeffs* c, Lanes* z1, Lanes* z2, const float* inL, const float* inR, float* outL,
                  float* outR, int n, Entry& entry)
{
    PairCoeffs k[K];
    Lanes a[K], b[K];
    for (int j = 0; j < K; ++j)
    {
        k[j] = c[j];
        a[j] = z1[j];
        b[j] = z2[j];
    }
    for (int i = 0; i < n; ++i)
    {
        float l, r;
        entry.step(inL[i], inR[i], l, r);
        Lanes x = {l, r};
        for (int j = 0; j < K; ++j)
        {
            const Lanes y = k[j].b0 * x + a[j];
            a[j] = k[j].b1 * x + b[j] - k[j].a1 * y;
            b[j] = k[j].b2 * x - k[j].a2 * y;
            // Each lane rounded to float between sections, as the scalar pass does.
            x = __builtin_convertvector(__builtin_convertvector(y, LaneFloats), Lanes);
        }
        outL[i] = static_cast<float>(x[0]);
        outR[i] = static_cast<float>(x[1]);
    }
    for (int j = 0; j < K; ++j)
    {
        z1[j] = a[j];
        z2[j] = b[j];
    }
}

int liveSections(FiltBiquad* const* sections, int count)
{
    int live = 0;
    for (int i = 0; i < count; ++i)
        live += sections[i] != nullptr ? 1 : 0;
    return live;
}

// The next live section at or after `index`, which then points past it.
FiltBiquad* nextLive(FiltBiquad* const* sections, int count, int& index)
{
    while (index < count && sections[index] == nullptr)
        ++index;
    return index < count ? sections[index++] : nullptr;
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

template <typename Entry>
bool FiltBiquad::runCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                                const float* inR, float* outL, float* outR, int n, Entry& entry)
{
    const int live = liveSections(left, count);
    if (live == 0 || live != liveSections(right, count))
        return false;
    // The same grouping as runCascade (it gives the same samples in any case).
    constexpr int kGroup = 4;
    FiltBiquad* groupL[kGroup];
    FiltBiquad* groupR[kGroup];
    PairCoeffs c[kGroup];
    Lanes z1[kGroup], z2[kGroup];
    const float* srcL = inL;
    const float* srcR = inR;
    int atL = 0, atR = 0;
    bool wrote = false;
    for (int done = 0; done < live;)
    {
        const int k = live - done < kGroup ? live - done : kGroup;
        for (int j = 0; j < k; ++j)
        {
            FiltBiquad* l = nextLive(left, count, atL);
            FiltBiquad* r = nextLive(right, count, atR);
            groupL[j] = l;
            groupR[j] = r;
            c[j] = PairCoeffs{{l->exact.b0, r->exact.b0},
                              {l->exact.b1, r->exact.b1},
                              {l->exact.b2, r->exact.b2},
                              {l->exact.a1, r->exact.a1},
                              {l->exact.a2, r->exact.a2}};
            z1[j] = Lanes{l->s1, r->s1};
            z2[j] = Lanes{l->s2, r->s2};
        }
        AsItIsPair asItIs;
        switch (k)
        {
        case 1:
            wrote ? runFusedPair<1>(c, z1, z2, srcL, srcR, outL, outR, n, asItIs)
                  : runFusedPair<1>(c, z1, z2, srcL, srcR, outL, outR, n, entry);
            break;
        case 2:
            wrote ? runFusedPair<2>(c, z1, z2, srcL, srcR, outL, outR, n, asItIs)
                  : runFusedPair<2>(c, z1, z2, srcL, srcR, outL, outR, n, entry);
            break;
        case 3:
            wrote ? runFusedPair<3>(c, z1, z2, srcL, srcR, outL, outR, n, asItIs)
                  : runFusedPair<3>(c, z1, z2, srcL, srcR, outL, outR, n, entry);
            break;
        default:
            wrote ? runFusedPair<4>(c, z1, z2, srcL, srcR, outL, outR, n, asItIs)
                  : runFusedPair<4>(c, z1, z2, srcL, srcR, outL, outR, n, entry);
            break;
        }
        for (int j = 0; j < k; ++j)
        {
            groupL[j]->s1 = z1[j][0];
            groupL[j]->s2 = z2[j][0];
            groupR[j]->s1 = z1[j][1];
            groupR[j]->s2 = z2[j][1];
        }
        srcL = outL;
        srcR = outR;
        wrote = true;
        done += k;
    }
    return true;
}

void FiltBiquad::processCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                                    const float* inR, float* outL, float* outR, int n)
{
    AsItIsPair asItIs;
    if (runCascadePair(left, right, count, inL, inR, outL, outR, n, asItIs))
        return;
    processCascade(left, count, inL, outL, n);
    processCascade(right, count, inR, outR, n);
}

void FiltBiquad::processCascadeAfterBlockerPair(FiltOnePole& blockerL, FiltOnePole& blockerR,
                                                FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                                const float* inL, const float* inR, float* outL, float* outR, int n)
{
    BlockerPair run{blockerL.dcBlockerRun(), blockerR.dcBlockerRun()};
    if (runCascadePair(left, right, count, inL, inR, outL, outR, n, run))
    {
        blockerL.endDcBlockerRun(run.left);
        blockerR.endDcBlockerRun(run.right);
    }
    else if (liveSections(left, count) == 0 && liveSections(right, count) == 0)
    {
        FiltOnePole::DCBlockProcessPair(blockerL, blockerR, inL, inR, outL, outR, n);
    }
    else
    {
        processCascadeAfterBlocker(blockerL, left, count, inL, outL, n);
        processCascadeAfterBlocker(blockerR, right, count, inR, outR, n);
    }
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
