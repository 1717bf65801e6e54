/*
 * Resamples blocks to the internal rate and back, with a separate converter for each direction.
 * Both toInternal and internalOutput record the internal length that fromInternal later reads, so
 * one of them must come before it.
 */
#include "Spectral/InternalRateBridge.h"

#include <cmath>

int InternalRateBridge::internalLength(int n) const
{
    if (!converts())
        return n;
    if (n < 1)
        return 0;
    // At 48000 Hz, 512 samples give 470.4, hence 470; the minimum of 1 keeps very short blocks
    // from vanishing.
    const long m = std::lround(static_cast<double>(n) * kInternalRate / hostRate);
    return m < 1 ? 1 : static_cast<int>(m);
}

void InternalRateBridge::sizeFor(int m)
{
    // Grow only: a block length that comes back finds its room already there.
    convertedIn.growTo(m);
    convertedOut.growTo(m);
    convertedLength = m;
}

float* InternalRateBridge::toInternal(const float* in, int n)
{
    const int m = internalLength(n);
    sizeFor(m);
    if (m > 0)
    {
        inConverter.setParameter(1, kInternalRate / hostRate);
        inConverter.process_fixed_outsize(in, convertedIn.data, n, m);
    }
    return convertedIn.data;
}

float* InternalRateBridge::internalOutput(int n)
{
    sizeFor(internalLength(n));
    return convertedOut.data;
}

void InternalRateBridge::fromInternal(float* out, int n)
{
    if (convertedLength < 1 || n < 1)
        return;
    outConverter.setParameter(1, hostRate / kInternalRate);
    outConverter.process_fixed_outsize(convertedOut.data, out, convertedLength, n);
}
