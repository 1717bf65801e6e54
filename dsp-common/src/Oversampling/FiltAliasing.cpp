#include "Oversampling/FiltAliasing.h"

#include "Core/BlockChunk.h"
#include "Core/TapSums.h"
#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"
#include "Core/VectorOps.h"
#include "Oversampling/AntiAliasTables.h"

namespace
{
// A single unit tap: the filter of a rate that has no table.
constexpr float kPassThrough[1] = {1.0f};

// Index into kAntiAliasDesigns of the table for `rate` and `factor`, or -1.
int designIndex(float rate, int factor)
{
    for (int i = 0; i < kAntiAliasDesignCount; ++i)
        if (kAntiAliasDesigns[i].baseRate == rate && kAntiAliasDesigns[i].factor == factor)
            return i;
    return -1;
}

bool alwaysTwice(float rate)
{
    return rate == 32000.0f || rate == 22050.0f;
}

// out[i] = sum_k h[k] sources[k][i], each output summed from 0 with the taps
// in order, as tapsums::sum sums it. 64 outputs at a time keep eight sums in
// flight, enough to hide the adder's latency behind the other seven.
inline void sumFromSources(const float* h, int taps, const float* const* sources, float* out, int n)
{
    using tapsums::load8;
    using tapsums::store8;
    using tapsums::Lanes8;
    int i = 0;
    for (; i + 64 <= n; i += 64)
    {
        Lanes8 a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
        for (int k = 0; k < taps; ++k)
        {
            const float* s = sources[k] + i;
            const float hk = h[k];
            a0 += hk * load8(s);
            a1 += hk * load8(s + 8);
            a2 += hk * load8(s + 16);
            a3 += hk * load8(s + 24);
            a4 += hk * load8(s + 32);
            a5 += hk * load8(s + 40);
            a6 += hk * load8(s + 48);
            a7 += hk * load8(s + 56);
        }
        float* y = out + i;
        store8(y, a0);
        store8(y + 8, a1);
        store8(y + 16, a2);
        store8(y + 24, a3);
        store8(y + 32, a4);
        store8(y + 40, a5);
        store8(y + 48, a6);
        store8(y + 56, a7);
    }
    tapsums::sum(
        h, taps, [sources, i](int k) { return sources[k] + i; }, out + i, n - i);
}

// Sample t of phase p is w[p + t f], w being the kept history followed by
// the m block samples. At f = 2 the block splits four pairs at a time.
inline void splitPhases(const float* history, int kept, const float* in, int m, int f, float* phases, int perPhase)
{
    for (int p = 0; p < f; ++p)
        for (int t = 0; p + t * f < kept; ++t)
            phases[p * perPhase + t] = history[p + t * f];
    if (f != 2)
    {
        for (int p = 0; p < f; ++p)
            for (int t = (kept - p + f - 1) / f; p + t * f < kept + m; ++t)
                phases[p * perPhase + t] = in[p + t * f - kept];
        return;
    }
    // Four-lane shuffles stay within one 128-bit half, which every AVX
    // machine does in one step.
    typedef float Lanes4 __attribute__((vector_size(16)));
    using vectorlanes::loadAs;
    using vectorlanes::storeFrom;
    // in[2j] goes to phase kept % 2, in[2j + 1] to the other.
    float* first = phases + (kept & 1) * perPhase + kept / 2;
    float* second = phases + (1 - (kept & 1)) * perPhase + (kept + 1) / 2;
    const int pairs = m / 2;
    int j = 0;
    for (; j + 4 <= pairs; j += 4)
    {
        const Lanes4 lowHalf = loadAs<Lanes4>(in + 2 * j), highHalf = loadAs<Lanes4>(in + 2 * j + 4);
        storeFrom<Lanes4>(first + j, __builtin_shufflevector(lowHalf, highHalf, 0, 2, 4, 6));
        storeFrom<Lanes4>(second + j, __builtin_shufflevector(lowHalf, highHalf, 1, 3, 5, 7));
    }
    for (; j < pairs; ++j)
    {
        first[j] = in[2 * j];
        second[j] = in[2 * j + 1];
    }
}

} // namespace

FiltAliasing::FiltAliasing() : table(kPassThrough), length(1)
{
    setUpSampleFactor(2);
}

void FiltAliasing::setUpSampleFactor(int f)
{
    if (designIndex(sampleRate, 2) < 0)
        return; // a rate without tables changes nothing
    factor = alwaysTwice(sampleRate) ? 2 : f;
    const int index = designIndex(sampleRate, factor);
    if (index >= 0)
    {
        table = kAntiAliasTaps[index];
        length = kAntiAliasDesigns[index].taps;
    }
    history.resizeTo(length - 1);
    // Room for an effect's longest piece of a block at the raised rate.
    work.growTo(kMaxChunkSamples * factor + length);
    // The decimating form splits that piece into its phases, each rounded up.
    phaseWork.growTo((kMaxChunkSamples + 1) * factor + length);
}

int FiltAliasing::sizedHistory()
{
    const int kept = length - 1;
    if (history.count != kept)
        history.resizeTo(kept);
    return kept;
}

float* FiltAliasing::afterHistory(const float* in, int count)
{
    const int kept = sizedHistory();
    float* w = work.growTo(count + kept);
    vops::copy(history.data, w, kept);
    vops::copy(in, w + kept, count);
    return w;
}

// The convolutions vectorise along the samples, each output's sum kept in tap
// order, so the wider AVX2 form gives the same samples (no fused multiply-add).
MIVO_VECTOR_CLONES void FiltAliasing::vDSP_firProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const float* w = afterHistory(in, n);
    vops::convolve(w, table, length, out, n);
    vops::copy(w + n, history.data, length - 1);
}

// Output 2q + r sums h[k] w[2q + r - k] over the held samples w[t] = x[t / 2]
// (rounded down): tap k reads x[q - (k + 1) / 2] for the even output and
// x[q - k / 2] for the odd one, the same input for both when k is even.
// The history holds held samples; x[-j] is the later of its pair, w[-2j + 1].
MIVO_VECTOR_CLONES void FiltAliasing::upSampleHeldTwice(const float* in, float* out, int n)
{
    using tapsums::load8;
    using tapsums::store8;
    using tapsums::Lanes8;
    const int kept = sizedHistory();
    const int back = length / 2; // the oldest input any tap reaches
    float* base = phaseWork.growTo(back + n);
    for (int j = 1; j <= back; ++j)
        base[back - j] = history.data[kept - 2 * j + 1];
    vops::copy(in, base + back, n);
    const float* x = base + back;
    const float* h = table;
    const int pairs = length / 2;
    const bool oddLength = (length & 1) != 0;

    int q = 0;
    for (; q + 16 <= n; q += 16)
    {
        Lanes8 e0 = {}, e1 = {}, o0 = {}, o1 = {};
        // Even tap 2j: one product per held pair, added to both outputs.
        const auto evenTap = [&](int j) {
            const float* s = x + q - j;
            const float he = h[2 * j];
            const Lanes8 p0 = he * load8(s), p1 = he * load8(s + 8);
            e0 += p0;
            e1 += p1;
            o0 += p0;
            o1 += p1;
        };
        for (int j = 0; j < pairs; ++j)
        {
            evenTap(j);
            const float* s = x + q - j;
            const float ho = h[2 * j + 1];
            e0 += ho * load8(s - 1);
            e1 += ho * load8(s + 7);
            o0 += ho * load8(s);
            o1 += ho * load8(s + 8);
        }
        if (oddLength)
            evenTap(pairs);
        float* y = out + 2 * q;
        store8(y, __builtin_shufflevector(e0, o0, 0, 8, 1, 9, 2, 10, 3, 11));
        store8(y + 8, __builtin_shufflevector(e0, o0, 4, 12, 5, 13, 6, 14, 7, 15));
        store8(y + 16, __builtin_shufflevector(e1, o1, 0, 8, 1, 9, 2, 10, 3, 11));
        store8(y + 24, __builtin_shufflevector(e1, o1, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    for (; q < n; ++q)
    {
        float e = 0.0f, o = 0.0f;
        for (int k = 0; k < length; ++k)
        {
            e += h[k] * x[q - (k + 1) / 2];
            o += h[k] * x[q - k / 2];
        }
        out[2 * q] = e;
        out[2 * q + 1] = o;
    }

    // The last `kept` held samples of history and block, oldest first.
    const int m = 2 * n;
    const int fromHistory = m < kept ? kept - m : 0;
    if (fromHistory > 0)
        vops::copy(history.data + m, history.data, fromHistory);
    for (int i = fromHistory; i < kept; ++i)
        history.data[i] = in[(m + i - kept) / 2];
}

// Defined after the factor-2 form it calls: a multiversioned function is
// declared so before its first use.
MIVO_VECTOR_CLONES void FiltAliasing::upSampleHeld(const float* in, float* out, int f, int n)
{
    if (n <= 0 || f <= 0)
        return;
    if (f == 2)
    {
        upSampleHeldTwice(in, out, n);
        return;
    }
    const int m = n * f;
    const int kept = sizedHistory();
    float* w = work.growTo(m + kept);
    vops::copy(history.data, w, kept);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < f; ++j)
            w[kept + i * f + j] = in[i];
    vops::convolve(w, table, length, out, m);
    vops::copy(w + m, history.data, kept);
}

MIVO_VECTOR_CLONES void FiltAliasing::firDecimate(const float* in, float* out, int f, int n)
{
    if (n <= 0 || f <= 0)
        return;
    const int m = n * f;
    const int kept = sizedHistory();
    // Split history and block into the `f` phases, so that every tap reads
    // one phase's samples one after another; each kept output is summed as
    // vops::convolve sums it (from 0, taps in order).
    const int total = m + kept;
    const int perPhase = (total + f - 1) / f;
    float* phases = phaseWork.growTo(perPhase * f);
    splitPhases(history.data, kept, in, m, f, phases, perPhase);
    // Where each tap starts reading, worked out once for the whole block: tap
    // k reads w[f - 1 + kept - k] first, one sample further back per tap.
    const float* sources[kMaxAntiAliasTaps];
    int phase = (f - 1 + kept) % f, at = (f - 1 + kept) / f;
    for (int k = 0; k < length; ++k)
    {
        sources[k] = phases + phase * perPhase + at;
        if (phase == 0)
        {
            phase = f;
            --at;
        }
        --phase;
    }
    sumFromSources(table, length, sources, out, n);
    // The last `kept` samples of history and block, oldest first.
    const int fromHistory = m < kept ? kept - m : 0;
    vops::copy(history.data + m, history.data, fromHistory);
    vops::copy(in + m + fromHistory - kept, history.data + fromHistory, kept - fromHistory);
}

void FiltAliasing::reset()
{
    for (int i = 0; i < history.count; ++i)
        history.data[i] = 0.0f;
}
