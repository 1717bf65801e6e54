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

void PeakFollower::process(const float* in, float* env, int n)
{
    for (int i = 0; i < n; ++i)
        env[i] = process(in[i]);
}
