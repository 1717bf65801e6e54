#include "Dynamics/PeakFollower.h"

#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <algorithm>
#include <cmath>

void PeakFollower::setAttack(double seconds, double rate)
{
    attack = envelopeCoefficient(seconds, rate);
}

void PeakFollower::setRelease(double seconds, double rate)
{
    release = envelopeCoefficient(seconds, rate);
}

void PeakFollower::setCoefficients(float attackShare, float releaseShare)
{
    attack = clampUnit(attackShare);
    release = clampUnit(releaseShare);
}

float PeakFollower::run(const float* in, int n)
{
    float e = envelope;
    for (int i = 0; i < n; ++i)
    {
        e = e - release * e;
        const float level = in[i] < 0.0f ? -in[i] : in[i];
        const float risen = e + (level - e) * attack;
        e = level > e ? risen : e;
    }
    envelope = e;
    return e;
}

namespace
{
// The display recursion, f(e) = max(e q, e q (1 - a) + a |x|) with
// q = 1 - release, taken two samples at a time: scaling and shifting commute
// with max, so two steps are max(e q^2, e c + max(a q |x0|, a |x1|),
// e k^2 + (a k |x0| + a |x1|)) with k = q (1 - a) and c = q k; the terms in
// the inputs are formed beside the recursion, which is left one product, one
// sum and two max per two samples.
struct DisplayFactors
{
    float attack, keep, keepAfterRise;
    float keep2, keepBoth, keepAfterRise2, attackKeep, attackKeepAfterRise;
};

// Followers as the lanes of G vectors of four (SSE on every x86-64), every
// lane running the scalar steps (the same floats); unused lanes read the
// first signal with all factors 0 and are dropped.
typedef float DisplayLanes __attribute__((vector_size(16)));

template <int G>
void runDisplayFollowers(PeakFollower* const* followers, const float* const* in, int count, int n,
                         const DisplayFactors* f, const float* start)
{
    constexpr int K = 4 * G;
    DisplayLanes attack[G], keep[G], keepAfterRise[G], keep2[G], keepBoth[G], keepAfterRise2[G], attackKeep[G],
        attackKeepAfterRise[G], e[G];
    const float* src[K];
    // Every loop over lanes and groups is unrolled, so that each array index
    // is a constant and the arrays live in registers (the -O2 build would
    // keep them in memory otherwise, the envelopes stored every step).
#pragma GCC unroll 8
    for (int k = 0; k < K; ++k)
    {
        const bool used = k < count;
        const DisplayFactors d = used ? f[k] : DisplayFactors{};
        const int g = k / 4, l = k % 4;
        attack[g][l] = d.attack;
        keep[g][l] = d.keep;
        keepAfterRise[g][l] = d.keepAfterRise;
        keep2[g][l] = d.keep2;
        keepBoth[g][l] = d.keepBoth;
        keepAfterRise2[g][l] = d.keepAfterRise2;
        attackKeep[g][l] = d.attackKeep;
        attackKeepAfterRise[g][l] = d.attackKeepAfterRise;
        e[g][l] = used ? start[k] : 0.0f;
        src[k] = used ? in[k] : in[0];
    }
    int i = 0;
    for (; i + 2 <= n; i += 2)
#pragma GCC unroll 2
        for (int g = 0; g < G; ++g)
        {
            DisplayLanes x0, x1;
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l)
            {
                x0[l] = std::fabs(src[4 * g + l][i]);
                x1[l] = std::fabs(src[4 * g + l][i + 1]);
            }
            const DisplayLanes a0 = attackKeep[g] * x0, a1 = attack[g] * x1;
            const DisplayLanes rose = a0 > a1 ? a0 : a1;
            const DisplayLanes roseTwice = attackKeepAfterRise[g] * x0 + a1;
            const DisplayLanes decayed = e[g] * keep2[g];
            const DisplayLanes once = e[g] * keepBoth[g] + rose;
            const DisplayLanes twice = e[g] * keepAfterRise2[g] + roseTwice;
            const DisplayLanes larger = once > decayed ? once : decayed;
            e[g] = twice > larger ? twice : larger;
        }
    for (; i < n; ++i)
#pragma GCC unroll 2
        for (int g = 0; g < G; ++g)
        {
            DisplayLanes x;
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l)
                x[l] = std::fabs(src[4 * g + l][i]);
            const DisplayLanes decayed = e[g] * keep[g];
            const DisplayLanes risen = e[g] * keepAfterRise[g] + x * attack[g];
            e[g] = risen > decayed ? risen : decayed;
        }
    float last[K];
#pragma GCC unroll 8
    for (int k = 0; k < K; ++k)
        last[k] = e[k / 4][k % 4];
    for (int k = 0; k < count; ++k)
        followers[k]->reset(last[k]);
}
} // namespace

void PeakFollower::runSideBySideForDisplay(PeakFollower* const* followers, const float* const* in, int count, int n)
{
    DisplayFactors f[kSideBySide];
    float e[kSideBySide];
    for (int k = 0; k < count && k < kSideBySide; ++k)
    {
        const float a = followers[k]->attack;
        const float q = 1.0f - followers[k]->release;
        const float qk = q * (1.0f - a);
        f[k] = {a, q, qk, q * q, q * qk, qk * qk, a * q, a * qk};
        e[k] = followers[k]->envelope;
    }
    if (count <= 0)
        return;
    static_assert(kSideBySide <= 8, "two groups of four lanes");
    if (count <= 4)
        runDisplayFollowers<1>(followers, in, count, n, f, e);
    else
        runDisplayFollowers<2>(followers, in, std::min(count, kSideBySide), n, f, e);
}

float PeakFollower::runSilence(int n)
{
    float e = envelope;
    // Once at 0 the envelope stays there.
    for (int i = 0; i < n && e != 0.0f; ++i)
        e = e - release * e;
    envelope = e;
    return e;
}

void PeakFollower::process(const float* in, float* env, int n)
{
    // process(x)'s steps with the envelope and coefficients held in
    // registers (env might alias them for all the compiler knows), and no
    // branch that audio makes unpredictable: the magnitude by fabs (-0 and
    // NaN compare with the envelope as before) and the rise selected.
    const float a = attack, r = release;
    float e = envelope;
    for (int i = 0; i < n; ++i)
    {
        e = e - r * e;
        const float level = std::fabs(in[i]);
        const float risen = e + (level - e) * a;
        e = level > e ? risen : e;
        env[i] = e;
    }
    envelope = e;
}

void PeakFollower::processPair(PeakFollower& a, PeakFollower& b, const float* inA, const float* inB, float* envA,
                               float* envB, int n)
{
    // process(in, env, n) on each, the two recursions interleaved so that
    // each one's latency hides the other's.
    const float attackA = a.attack, releaseA = a.release;
    const float attackB = b.attack, releaseB = b.release;
    float ea = a.envelope, eb = b.envelope;
    for (int i = 0; i < n; ++i)
    {
        ea = ea - releaseA * ea;
        eb = eb - releaseB * eb;
        const float levelA = std::fabs(inA[i]);
        const float levelB = std::fabs(inB[i]);
        const float risenA = ea + (levelA - ea) * attackA;
        const float risenB = eb + (levelB - eb) * attackB;
        ea = levelA > ea ? risenA : ea;
        eb = levelB > eb ? risenB : eb;
        envA[i] = ea;
        envB[i] = eb;
    }
    a.envelope = ea;
    b.envelope = eb;
}
