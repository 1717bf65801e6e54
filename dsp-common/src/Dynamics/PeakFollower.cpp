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
template <int K>
void runDisplayFollowers(PeakFollower* const* followers, const float* const* in, int n, const float* attack,
                         const float* keep, const float* keepAfterRise, const float* start)
{
    float e[K];
    for (int k = 0; k < K; ++k)
        e[k] = start[k];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < K; ++k)
        {
            // In exact numbers the rise exceeds the decay just when |x| does;
            // the larger of the two needs no branch.
            const float level = std::fabs(in[k][i]);
            const float decayed = e[k] * keep[k];
            const float risen = e[k] * keepAfterRise[k] + level * attack[k];
            e[k] = risen > decayed ? risen : decayed;
        }
    for (int k = 0; k < K; ++k)
        followers[k]->reset(e[k]);
}
} // namespace

void PeakFollower::runSideBySideForDisplay(PeakFollower* const* followers, const float* const* in, int count, int n)
{
    float attack[kSideBySide], keep[kSideBySide], keepAfterRise[kSideBySide], e[kSideBySide];
    for (int k = 0; k < count && k < kSideBySide; ++k)
    {
        attack[k] = followers[k]->attack;
        keep[k] = 1.0f - followers[k]->release;
        keepAfterRise[k] = keep[k] * (1.0f - followers[k]->attack);
        e[k] = followers[k]->envelope;
    }
    switch (count)
    {
    case 1: runDisplayFollowers<1>(followers, in, n, attack, keep, keepAfterRise, e); break;
    case 2: runDisplayFollowers<2>(followers, in, n, attack, keep, keepAfterRise, e); break;
    case 3: runDisplayFollowers<3>(followers, in, n, attack, keep, keepAfterRise, e); break;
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
    for (int i = 0; i < n; ++i)
        env[i] = process(in[i]);
}
