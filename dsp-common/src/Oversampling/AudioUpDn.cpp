#include "Oversampling/AudioUpDn.h"

void AudioUpDn::upSample(const float* in, float* out, int factor, int n)
{
    if (factor <= 0)
        return;
    // From the end, so that an in-place call reads each sample before overwriting it.
    for (int i = n - 1; i >= 0; --i)
    {
        const float x = in[i];
        for (int j = factor - 1; j >= 0; --j)
            out[i * factor + j] = x;
    }
}

void AudioUpDn::dnSample(const float* in, float* out, int factor, int n)
{
    if (factor <= 0)
        return;
    for (int j = 0; j < n; ++j)
        out[j] = in[j * factor + factor - 1];
}
