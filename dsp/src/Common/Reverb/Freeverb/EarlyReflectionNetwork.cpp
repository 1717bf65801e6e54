#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"

#include "Core/VectorOps.h"

void EarlyReflectionNetwork::setLength(int samples)
{
    line.resizeTo(samples > 1 ? samples : 1);
    vops::clear(line.data, line.count);
    position = 0;
    for (int& d : delays)
        d = d < line.count ? d : line.count;
}

void EarlyReflectionNetwork::setDelays(const int (&samples)[kTaps])
{
    for (int k = 0; k < kTaps; ++k)
    {
        const int d = samples[k] > 0 ? samples[k] : 0;
        delays[k] = d < line.count ? d : line.count;
    }
}

void EarlyReflectionNetwork::reset()
{
    if (line.count > 0)
        vops::clear(line.data, line.count);
}

bool EarlyReflectionNetwork::isFinite() const
{
    return line.count <= 0 || vops::allFinite(line.data, line.count);
}
