/*
 * Follows the input's magnitude: the setters turn times into coefficients, and each UpdatePeak
 * moves the envelope by one of them.
 */
#include "Dynamics/PeakDetector.h"
#include "Core/Glide.h"

#include "Dynamics/EnvelopeCoefficient.h"

PeakDetector::PeakDetector()
{
    // Forms both coefficients from the default times; left at 0 they would hold the envelope
    // still.
    SetSampleRate(rate);
}

void PeakDetector::SetAttackTime(float ms)
{
    attackTime = ms / 1000.0f;
    attackCoeff = envelopeCoefficient(attackTime, rate);
}

void PeakDetector::SetReleaseTime(float ms)
{
    releaseTime = ms / 1000.0f;
    releaseCoeff = envelopeCoefficient(releaseTime, rate);
}

void PeakDetector::SetSampleRate(float r)
{
    rate = r;
    attackCoeff = envelopeCoefficient(attackTime, rate);
    releaseCoeff = envelopeCoefficient(releaseTime, rate);
}

void PeakDetector::UpdatePeak(float x)
{
    const float a = x < 0.0f ? -x : x;
    float e = envelope;
    if (a > e)
    {
        const float d = a - e;
        const float rise = attackCoeff * d;
        // With a floor of 0.1, a distance of 0.05 lands on the input; 0.5 rises by at least 0.1.
        if (rise > jumpFloor)
            e = e + rise;
        else if (jumpFloor > d)
            e = a; // the floor would overshoot: land on the input
        else
            e = e + jumpFloor;
    }
    else if (e > a)
    {
        e = gliderule::InFloat::next(e, a, releaseCoeff);
    }
    envelope = e;
}
