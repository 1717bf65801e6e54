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
void runFollowers(PeakFollower* const* followers, const float* const* in, int n, float* attack, float* release,
                  float* e)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < K; ++k)
        {
            // run()'s steps.
            e[k] = e[k] - release[k] * e[k];
            const float level = in[k][i] < 0.0f ? -in[k][i] : in[k][i];
            const float risen = e[k] + (level - e[k]) * attack[k];
            e[k] = level > e[k] ? risen : e[k];
        }
    for (int k = 0; k < K; ++k)
        followers[k]->reset(e[k]);
}
} // namespace

void PeakFollower::runSideBySide(PeakFollower* const* followers, const float* const* in, int count, int n)
{
    float attack[kSideBySide], release[kSideBySide], e[kSideBySide];
    for (int k = 0; k < count && k < kSideBySide; ++k)
    {
        attack[k] = followers[k]->attack;
        release[k] = followers[k]->release;
        e[k] = followers[k]->envelope;
    }
    switch (count)
    {
    case 1: runFollowers<1>(followers, in, n, attack, release, e); break;
    case 2: runFollowers<2>(followers, in, n, attack, release, e); break;
    case 3: runFollowers<3>(followers, in, n, attack, release, e); break;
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
