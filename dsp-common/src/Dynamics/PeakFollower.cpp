#include "Dynamics/PeakFollower.h"

#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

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
