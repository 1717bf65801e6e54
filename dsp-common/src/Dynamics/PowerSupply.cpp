#include "Dynamics/PowerSupply.h"

#include "Dynamics/EnvelopeCoefficient.h"

void PowerSupply::setPowerSupplyHardKnee(float attackTime, float releaseTime, float threshold, float ratio)
{
    setAttack(attackTime);
    setRelease(releaseTime);
    threshZ = threshold > 0.0f ? threshold : 0.0f;
    if (ratio > 1.0f)
    {
        ratioZ = ratio;
        k1 = 1.0f / (ratio - 1.0f);
        k2 = 1.0f / (k1 + 1.0f);
    }
}

void PowerSupply::setAttack(float seconds)
{
    attack = envelopeCoefficient(seconds, sampleRate);
}

void PowerSupply::setRelease(float seconds)
{
    release = envelopeCoefficient(seconds, sampleRate);
}

void PowerSupply::setRatioX(float v)
{
    if (v > 0.0f)
        ratioX = v;
}

void PowerSupply::setRatioY(float v)
{
    if (v > 0.0f)
        ratioY = v;
}

void PowerSupply::setRatioZ(float v)
{
    if (v > 0.0f)
        ratioZ = v;
}

float PowerSupply::follow(float x)
{
    // Decay first, so a steady input settles slightly below its level.
    envelope = envelope - release * envelope;
    const float level = x < 0.0f ? -x : x;
    if (level > envelope)
        envelope = envelope + (level - envelope) * attack;
    return envelope;
}

float PowerSupply::hardKneeGain() const
{
    if (envelope < threshZ || envelope <= 0.0f)
        return 1.0f;
    return (threshZ / envelope + k1) * k2;
}

float PowerSupply::linearLaw(float env, float thresh, float ratio)
{
    if (env < thresh)
        return 1.0f;
    return 1.0f - (thresh - env) * (1.0f / ratio - 1.0f);
}

void PowerSupply::processHardKnee(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        follow(x);
        out[i] = hardKneeGain() * x;
    }
}

void PowerSupply::process(const float* in, float* const* gains, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float env = follow(in[i]);
        gains[0][i] = linearLaw(env, threshX, ratioX);
        gains[1][i] = linearLaw(env, threshY, ratioY);
        gains[2][i] = linearLaw(env, threshZ, ratioZ);
    }
}

void PowerSupply::processSoftKnee(float* buf, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float env = follow(buf[i]);
        buf[i] *= linearLaw(env, threshZ, ratioZ);
    }
}

float PowerSupply::calcMakeupGain(float a, float b)
{
    return (a * a - 2.0f * a - b + 1.0f) / (a * a * b - 2.0f * a * b);
}
