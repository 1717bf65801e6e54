#pragma once

// The fused cascade passes of FiltBiquad, for callers that take a step of
// their own into the first pass (FiltBiquad::processCascadeAfter and
// processCascadePairAfter).
#include "Filters/FiltBiquad.h"

#include <type_traits>
#include <utility>

namespace biquadrun
{
// Two channels side by side: lane 0 left, lane 1 right. GCC's vector
// operations are the scalar IEEE ones lane by lane (no contraction under
// -ffp-contract=off), so each lane gives the single channel's samples.
typedef double Lanes __attribute__((vector_size(16)));
typedef float LaneFloats __attribute__((vector_size(8)));

// One section's coefficients and state on one channel (double) or two (Lanes);
// step is FiltBiquad::process's.
template <typename V>
struct Section
{
    V b0, b1, b2, a1, a2, z1, z2;
    V step(V x)
    {
        const V y = b0 * x + z1;
        z1 = b1 * x + z2 - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Each section's output is rounded to float before the next, as process() stores it.
inline double roundedToFloat(double y)
{
    return static_cast<float>(y);
}
inline Lanes roundedToFloat(Lanes y)
{
    return __builtin_convertvector(__builtin_convertvector(y, LaneFloats), Lanes);
}

// What enters a pass: the input as it is, or through a step of its own.
struct AsItIs
{
    float step(float x) const { return x; }
    void step(float l, float r, float& outL, float& outR) const
    {
        outL = l;
        outR = r;
    }
};

// What a pass reads and writes: each input through entry.step, each output
// through exit.step (steps of the caller's taken into the pass). The steps
// are held by value: a pass works on its own copy, which the compiler can
// keep in registers (the output stores might otherwise alias their state).
template <typename Entry, typename Exit>
struct MonoIo
{
    const float* in;
    float* out;
    Entry entry;
    Exit exit;
    double load(int i) { return entry.step(in[i]); }
    void store(int i, double y) { out[i] = exit.step(static_cast<float>(y)); }
};

template <typename Entry, typename Exit>
struct PairIo
{
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    Entry entry;
    Exit exit;
    Lanes load(int i)
    {
        float l, r;
        entry.step(inL[i], inR[i], l, r);
        return Lanes{l, r};
    }
    void store(int i, Lanes y)
    {
        exit.step(static_cast<float>(y[0]), static_cast<float>(y[1]), outL[i], outR[i]);
    }
};

// K sections in one pass, each one sample behind the one before it: the
// entry step on sample i, section j on sample i - 1 - j, the exit step and
// store on sample i - 1 - K. Within an iteration no step waits for another,
// so their recursions overlap instead of running one after another per
// sample (fused unskewed, each added section cost a whole recursion per
// sample). Each step still takes its samples in order, so the output is that
// of the steps run one after another, to the bit. Output sample i is written
// after input sample i + K + 1 was read: in place is safe.
template <int K, typename V, typename Io>
void runSkewed(Section<V>* sections, int n, Io& ioState)
{
    Io io = ioState;
    Section<V> s[K];
    for (int j = 0; j < K; ++j)
        s[j] = sections[j];
    if constexpr (K == 1)
    {
        // One section alone has nothing to overlap with: the plain loop.
        for (int i = 0; i < n; ++i)
            io.store(i, roundedToFloat(s[0].step(io.load(i))));
        sections[0] = s[0];
        ioState = io;
        return;
    }
    V waiting[K + 1] = {}; // waiting[j]: the sample section j takes next; waiting[K]: the next output
    // One iteration; `guarded` skips the steps whose sample lies outside the block.
    auto iteration = [&](int i, bool guarded) {
        const int out = i - 1 - K;
        if (!guarded || out >= 0)
            io.store(out, waiting[K]);
        V next{};
        if (!guarded || i < n)
            next = io.load(i);
#pragma GCC unroll 8
        for (int j = K - 1; j >= 0; --j)
        {
            const int at = i - 1 - j;
            if (!guarded || (at >= 0 && at < n))
                waiting[j + 1] = roundedToFloat(s[j].step(waiting[j]));
        }
        waiting[0] = next;
    };
    const int total = n + K + 1;
    if (n > K)
    {
        // The edges of a block longer than the skew: which steps run depends
        // only on the iteration's place in the edge, so each place is spelled
        // out with its steps fixed (no per-step tests). Iteration i < K + 1
        // stores nothing, loads i and runs the sections j < i; iteration
        // n + r stores, loads nothing and runs the sections j >= r.
        const auto edge = [&](auto place, auto draining) {
            constexpr int r = decltype(place)::value;
            constexpr bool drain = decltype(draining)::value;
            if constexpr (drain)
                io.store(n + r - 1 - K, waiting[K]);
            V next{};
            if constexpr (!drain)
                next = io.load(r);
#pragma GCC unroll 8
            for (int j = K - 1; j >= 0; --j)
                if (drain ? j >= r : j < r)
                    waiting[j + 1] = roundedToFloat(s[j].step(waiting[j]));
            waiting[0] = next;
        };
        [&]<int... R>(std::integer_sequence<int, R...>) {
            (edge(std::integral_constant<int, R>{}, std::false_type{}), ...);
        }(std::make_integer_sequence<int, K + 1>{});
        for (int i = K + 1; i < n; ++i)
            iteration(i, false);
        [&]<int... R>(std::integer_sequence<int, R...>) {
            (edge(std::integral_constant<int, R>{}, std::true_type{}), ...);
        }(std::make_integer_sequence<int, K + 1>{});
    }
    else
    {
        int i = 0;
        for (; i < K + 1 && i < total; ++i)
            iteration(i, true);
        for (; i < n; ++i)
            iteration(i, false);
        for (; i < total; ++i)
            iteration(i, true);
    }
    for (int j = 0; j < K; ++j)
        sections[j] = s[j];
    ioState = io;
}

// Sections per pass: the states stay in registers up to eight.
constexpr int kMostPerPass = 8;

template <typename V, typename Io>
void runPass(int k, Section<V>* s, int n, Io& io)
{
    switch (k)
    {
    case 1: runSkewed<1>(s, n, io); break;
    case 2: runSkewed<2>(s, n, io); break;
    case 3: runSkewed<3>(s, n, io); break;
    case 4: runSkewed<4>(s, n, io); break;
    case 5: runSkewed<5>(s, n, io); break;
    case 6: runSkewed<6>(s, n, io); break;
    case 7: runSkewed<7>(s, n, io); break;
    default: runSkewed<8>(s, n, io); break;
    }
}

// One pass of a cascade: the entry step only in the first pass (which reads
// `in`), the exit step only in the last; the others run on `out` in place.
template <typename Entry, typename Exit>
void runMonoPass(int k, Section<double>* s, bool first, bool last, const float* in, float* out, int n, Entry& entry,
                 Exit& exit)
{
    AsItIs asItIs;
    if (first && last)
    {
        MonoIo<Entry, Exit> io{in, out, entry, exit};
        runPass(k, s, n, io);
        entry = io.entry;
        exit = io.exit;
    }
    else if (first)
    {
        MonoIo<Entry, AsItIs> io{in, out, entry, asItIs};
        runPass(k, s, n, io);
        entry = io.entry;
    }
    else if (last)
    {
        MonoIo<AsItIs, Exit> io{out, out, asItIs, exit};
        runPass(k, s, n, io);
        exit = io.exit;
    }
    else
    {
        MonoIo<AsItIs, AsItIs> io{out, out, asItIs, asItIs};
        runPass(k, s, n, io);
    }
}

template <typename Entry, typename Exit>
void runPairPass(int k, Section<Lanes>* s, bool first, bool last, const float* inL, const float* inR, float* outL,
                 float* outR, int n, Entry& entry, Exit& exit)
{
    AsItIs asItIs;
    if (first && last)
    {
        PairIo<Entry, Exit> io{inL, inR, outL, outR, entry, exit};
        runPass(k, s, n, io);
        entry = io.entry;
        exit = io.exit;
    }
    else if (first)
    {
        PairIo<Entry, AsItIs> io{inL, inR, outL, outR, entry, asItIs};
        runPass(k, s, n, io);
        entry = io.entry;
    }
    else if (last)
    {
        PairIo<AsItIs, Exit> io{outL, outR, outL, outR, asItIs, exit};
        runPass(k, s, n, io);
        exit = io.exit;
    }
    else
    {
        PairIo<AsItIs, AsItIs> io{outL, outR, outL, outR, asItIs, asItIs};
        runPass(k, s, n, io);
    }
}

// Sections of pass `pass` when `live` sections are spread evenly over the
// fewest passes (per section, a long pass costs less than a short one).
inline int passLength(int live, int pass)
{
    const int passes = (live + kMostPerPass - 1) / kMostPerPass;
    return live / passes + (pass < live % passes ? 1 : 0);
}

inline int liveSections(FiltBiquad* const* sections, int count)
{
    int live = 0;
    for (int i = 0; i < count; ++i)
        live += sections[i] != nullptr ? 1 : 0;
    return live;
}

// The next live section at or after `index`, which then points past it.
inline FiltBiquad* nextLive(FiltBiquad* const* sections, int count, int& index)
{
    while (index < count && sections[index] == nullptr)
        ++index;
    return index < count ? sections[index++] : nullptr;
}
} // namespace biquadrun

template <typename Entry, typename Exit>
bool FiltBiquad::runCascade(FiltBiquad* const* sections, int count, const float* in, float* out, int n, Entry& entry,
                            Exit& exit)
{
    using namespace biquadrun;
    const int live = liveSections(sections, count);
    FiltBiquad* group[kMostPerPass];
    Section<double> s[kMostPerPass];
    int at = 0;
    for (int pass = 0, done = 0; done < live; ++pass)
    {
        const int k = passLength(live, pass);
        for (int j = 0; j < k; ++j)
        {
            FiltBiquad* f = nextLive(sections, count, at);
            group[j] = f;
            s[j] = Section<double>{f->exact.b0, f->exact.b1, f->exact.b2, f->exact.a1, f->exact.a2, f->s1, f->s2};
        }
        runMonoPass(k, s, done == 0, done + k == live, in, out, n, entry, exit);
        for (int j = 0; j < k; ++j)
        {
            group[j]->s1 = s[j].z1;
            group[j]->s2 = s[j].z2;
        }
        done += k;
    }
    return live > 0;
}

template <typename Entry, typename Exit>
bool FiltBiquad::runCascadePair(FiltBiquad* const* left, FiltBiquad* const* right, int count, const float* inL,
                                const float* inR, float* outL, float* outR, int n, Entry& entry, Exit& exit)
{
    using namespace biquadrun;
    const int live = liveSections(left, count);
    if (live == 0 || live != liveSections(right, count))
        return false;
    FiltBiquad* groupL[kMostPerPass];
    FiltBiquad* groupR[kMostPerPass];
    Section<Lanes> s[kMostPerPass];
    int atL = 0, atR = 0;
    for (int pass = 0, done = 0; done < live; ++pass)
    {
        const int k = passLength(live, pass);
        for (int j = 0; j < k; ++j)
        {
            FiltBiquad* l = nextLive(left, count, atL);
            FiltBiquad* r = nextLive(right, count, atR);
            groupL[j] = l;
            groupR[j] = r;
            s[j] = Section<Lanes>{{l->exact.b0, r->exact.b0}, {l->exact.b1, r->exact.b1}, {l->exact.b2, r->exact.b2},
                                  {l->exact.a1, r->exact.a1}, {l->exact.a2, r->exact.a2}, {l->s1, r->s1},
                                  {l->s2, r->s2}};
        }
        runPairPass(k, s, done == 0, done + k == live, inL, inR, outL, outR, n, entry, exit);
        for (int j = 0; j < k; ++j)
        {
            groupL[j]->s1 = s[j].z1[0];
            groupL[j]->s2 = s[j].z2[0];
            groupR[j]->s1 = s[j].z1[1];
            groupR[j]->s2 = s[j].z2[1];
        }
        done += k;
    }
    return true;
}

template <typename Entry>
void FiltBiquad::processCascadeAfter(Entry& entry, FiltBiquad* const* sections, int count, const float* in, float* out,
                                     int n)
{
    biquadrun::AsItIs asItIs;
    if (runCascade(sections, count, in, out, n, entry, asItIs))
        return;
    for (int i = 0; i < n; ++i)
        out[i] = entry.step(in[i]);
}

template <typename Entry>
void FiltBiquad::processCascadePairAfter(Entry& entry, FiltBiquad* const* left, FiltBiquad* const* right, int count,
                                         const float* inL, const float* inR, float* outL, float* outR, int n)
{
    biquadrun::AsItIs asItIs;
    if (runCascadePair(left, right, count, inL, inR, outL, outR, n, entry, asItIs))
        return;
    for (int i = 0; i < n; ++i)
    {
        float l, r;
        entry.step(inL[i], inR[i], l, r);
        outL[i] = l;
        outR[i] = r;
    }
    processCascade(left, count, outL, outL, n);
    processCascade(right, count, outR, outR, n);
}
