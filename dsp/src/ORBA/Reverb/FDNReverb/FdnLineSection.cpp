/*
 * Runs one network line's absorption filter over blocks in single precision, using rounded copies
 * of the coefficients that the per-sample path keeps in double.
 */
#include "ORBA/Reverb/FDNReverb/FdnLineSection.h"

#include <cmath>

void FdnLineSection::setCoefficients(double newB0, double newB1, double newA1)
{
    b0 = newB0;
    b1 = newB1;
    a1 = newA1;
    blockB0 = static_cast<float>(b0);
    blockB1 = static_cast<float>(b1);
    blockA1 = static_cast<float>(a1);
}

void FdnLineSection::processBlock(const float* in, float* out, int n)
{
    float x1 = previousIn, y1 = previousOut;
    for (int j = 0; j < n; ++j)
    {
        const float x = in[j];
        // Must match the expression in processBlocks term for term, or the two block forms stop
        // agreeing to the bit.
        const float y = blockB0 * x + blockB1 * x1 - blockA1 * y1;
        x1 = x;
        y1 = y;
        out[j] = y;
    }
    previousIn = x1;
    previousOut = y1;
}

void FdnLineSection::reset()
{
    state = 0.0;
    previousIn = previousOut = 0.0f;
}

bool FdnLineSection::stateIsFinite() const
{
    return std::isfinite(state) && std::isfinite(previousIn) && std::isfinite(previousOut);
}
