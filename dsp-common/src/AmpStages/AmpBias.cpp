#include "AmpStages/AmpBias.h"

#include "Dynamics/EnvelopeCoefficient.h"

namespace
{
// 2 x / y, or the value it replaces when y is 0 (a zero divisor would store an
// infinity that every later use of the value would carry).
float twiceRatioOr(float x, float y, float previous)
{
    return y != 0.0f ? 2.0f * x / y : previous;
}
} // namespace

AmpBias::AmpBias()
{
    dcBlocker.DCBlockSet(0.995f);
}

void AmpBias::setBias(float a, float b, float c, float d, float e)
{
    attack = envelopeCoefficient(0.001, sampleRate);
    release = envelopeCoefficient(0.0025, sampleRate);
    setupA = a;
    setupB = b;
    biasThreshold = twiceRatioOr(c, e, biasThreshold);
    biasDc = e != 0.0f ? twiceRatioOr(d, e, 0.0f) + 1.0f : biasDc;
    dynamic = true;
}

void AmpBias::setBiasDC(float x, float y)
{
    biasDc = y != 0.0f ? twiceRatioOr(x, y, 0.0f) + 1.0f : biasDc;
}

void AmpBias::setFixedDC(float x, float y)
{
    setBiasDC(x, y);
    dynamic = false;
}

void AmpBias::setScale(float x, float y)
{
    scale = twiceRatioOr(x, y, scale);
}

void AmpBias::reset()
{
    envelope = 0.0f;
    lastBias = 0.0f;
}
