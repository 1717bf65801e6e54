/*
 * Turns the envelope of one shared PeakFollower into gains, either applied to the signal or
 * written out as three curves. The process methods advance that same follower, so running two of
 * them over one block moves the envelope twice per sample.
 */
#include "Dynamics/PowerSupply.h"

PowerSupply::PowerSupply()
{
    // Unconfigured, the envelope stays at 0 and the signal passes.
    follower.setCoefficients(0.0f, 0.0f);
}

void PowerSupply::setPowerSupplyHardKnee(float attackTime, float releaseTime, float threshold, float ratio)
{
    setAttack(attackTime);
    setRelease(releaseTime);
    threshZ = threshold > 0.0f ? threshold : 0.0f;
    if (ratio > 1.0f)
    {
        ratioZ = ratio;
        // A ratio of 4 gives k1 = 1/3 and k2 = 0.75. A ratio of 1 would divide by zero here.
        k1 = 1.0f / (ratio - 1.0f);
        k2 = 1.0f / (k1 + 1.0f);
    }
}

void PowerSupply::setAttack(float seconds)
{
    follower.setAttack(seconds, sampleRate);
}

void PowerSupply::setRelease(float seconds)
{
    follower.setRelease(seconds, sampleRate);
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

float PowerSupply::hardKneeGain() const
{
    const float envelope = follower.value();
    // The second test matters when the threshold is 0: silence would otherwise form 0 / 0.
    if (envelope < threshZ || envelope <= 0.0f)
        return 1.0f;
    // With threshold 1, ratio 2 and envelope 2 this is (0.5 + 1) x 0.5 = 0.75, an output peak of
    // 1.5. At the threshold it is exactly (1 + k1) k2 = 1, so the gain does not jump.
    return (threshZ / envelope + k1) * k2;
}

float PowerSupply::linearLaw(float env, float thresh, float ratio)
{
    if (env < thresh)
        return 1.0f;
    // Both factors are negative for ratios above 1: envelope 1.5, threshold 1 and ratio 2 give 1 -
    // 0.5 x 0.5 = 0.75.
    return 1.0f - (thresh - env) * (1.0f / ratio - 1.0f);
}

void PowerSupply::processHardKnee(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        follower.process(x);
        out[i] = hardKneeGain() * x;
    }
}

void PowerSupply::process(const float* in, float* const* gains, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float env = follower.process(in[i]);
        gains[0][i] = linearLaw(env, threshX, ratioX);
        gains[1][i] = linearLaw(env, threshY, ratioY);
        gains[2][i] = linearLaw(env, threshZ, ratioZ);
    }
}

void PowerSupply::processSoftKnee(float* buf, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float env = follower.process(buf[i]);
        buf[i] *= linearLaw(env, threshZ, ratioZ);
    }
}

float PowerSupply::calcMakeupGain(float a, float b)
{
    // The divisor is a b (a - 2), so a must not be 0 or 2, nor b 0.
    return (a * a - 2.0f * a - b + 1.0f) / (a * a * b - 2.0f * a * b);
}
