/*
 * Runs one second-order section sample by sample, holding its past two inputs and outputs between
 * calls.
 */
#include "ORBA/Reverb/SpringReverb/sprAllPass.h"

double sprAllPass::computeSample(double x)
{
    in = x;
    const double y = b0 * x + b1 * x1 + b2 * x2 - (a1 * y1 + a2 * y2);
    out = y;
    // Older samples shift first, or x1 would be lost.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void sprAllPass::setCoeffs(double b0Value, double b1Value, double b2Value, double a1Value, double a2Value)
{
    b0 = b0Value;
    b1 = b1Value;
    b2 = b2Value;
    a1 = a1Value;
    a2 = a2Value;
}

void sprAllPass::reset()
{
    in = x1 = x2 = 0.0;
    out = y1 = y2 = 0.0;
}
