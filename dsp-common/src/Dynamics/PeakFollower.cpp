#include "Dynamics/PeakFollower.h"

#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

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

template <int K>
void runDisplayFollowers(PeakFollower* const* followers, const float* const* in, int n, const DisplayFactors* f,
                         const float* start)
{
    float e[K];
    for (int k = 0; k < K; ++k)
        e[k] = start[k];
    int i = 0;
    for (; i + 2 <= n; i += 2)
        for (int k = 0; k < K; ++k)
        {
            const float x0 = std::fabs(in[k][i]), x1 = std::fabs(in[k][i + 1]);
            const float a0 = f[k].attackKeep * x0, a1 = f[k].attack * x1;
            const float rose = a0 > a1 ? a0 : a1;
            const float roseTwice = f[k].attackKeepAfterRise * x0 + a1;
            const float decayed = e[k] * f[k].keep2;
            const float once = e[k] * f[k].keepBoth + rose;
            const float twice = e[k] * f[k].keepAfterRise2 + roseTwice;
            const float larger = once > decayed ? once : decayed;
            e[k] = twice > larger ? twice : larger;
        }
    for (; i < n; ++i)
        for (int k = 0; k < K; ++k)
        {
            const float decayed = e[k] * f[k].keep;
            const float risen = e[k] * f[k].keepAfterRise + std::fabs(in[k][i]) * f[k].attack;
            e[k] = risen > decayed ? risen : decayed;
        }
    for (int k = 0; k < K; ++k)
        followers[k]->reset(e[k]);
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
    switch (count)
    {
    case 1: runDisplayFollowers<1>(followers, in, n, f, e); break;
    case 2: runDisplayFollowers<2>(followers, in, n, f, e); break;
    case 3: runDisplayFollowers<3>(followers, in, n, f, e); break;
    default: break;
    }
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
