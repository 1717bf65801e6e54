#pragma once

#include "Core/AutoBuffer.h"
#include "Oversampling/Resample.h"

#include <cstdint>

// Carries blocks between the host rate and the fixed 44100 Hz at which the
// spectral tools analyse, so that their frame sizes and hops mean the same
// time at every device rate. A block of n host samples becomes exactly
// round(n x 44100 / host rate) internal samples, and back.
class InternalRateBridge
{
public:
    static constexpr float kInternalRate = 44100.0f;

    // A rate that is not a positive number is ignored.
    void setHostRate(float rate)
    {
        if (rate > 0.0f && rate < 1e7f)
            hostRate = rate;
    }
    float getHostRate() const { return hostRate; }
    bool converts() const { return hostRate != kInternalRate; }

    // Internal length of a host block of n samples (at least 1 for n >= 1).
    int internalLength(int n) const;
    // Makes room for host blocks of n samples, so that the first one allocates nothing.
    void reserve(int n)
    {
        convertedIn.growTo(internalLength(n));
        convertedOut.growTo(internalLength(n));
    }

    // Converts n host samples; returns the internal block (internalLength(n) samples).
    float* toInternal(const float* in, int n);
    // Buffer of internalLength(n) samples for the tool's internal output.
    float* internalOutput(int n);
    // Converts the internal output of the last block back onto n host samples.
    void fromInternal(float* out, int n);

private:
    void sizeFor(int m);

    float hostRate = kInternalRate;
    Resample inConverter;
    Resample outConverter;
    AutoBuffer convertedIn;
    AutoBuffer convertedOut;
    int32_t convertedLength = 0;
};
