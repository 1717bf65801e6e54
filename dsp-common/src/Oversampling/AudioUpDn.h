#pragma once

#include "Core/LibCommon.h"

// Rate changes by an integer factor around an oversampled stage: a
// zero-order-hold upsampler and a decimator that keeps the last sample of each
// group. Neither filters; the stage's anti-alias filters do. Stateless.
// A factor of 0 writes nothing.
class AudioUpDn : public LibCommon
{
public:
    // n inputs, n x factor outputs: each input written factor times in a row.
    // in and out may be the same buffer.
    void upSample(const float* in, float* out, int factor, int n);
    // n outputs: out[j] = in[j x factor + factor - 1]. in and out may be the same buffer.
    void dnSample(const float* in, float* out, int factor, int n);
};
