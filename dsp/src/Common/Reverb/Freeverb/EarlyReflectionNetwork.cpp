/*
 * Sets up, clears and checks the six-tap line; the length comes first, since delays are clamped to
 * the line as it stands.
 */
#include "Common/Reverb/Freeverb/EarlyReflectionNetwork.h"

#include "Core/VectorOps.h"

void EarlyReflectionNetwork::setLength(int samples)
{
    line.prepare(samples);
    line.reset();
    line.rewind();
    // A longer line doesn't bring back delays that a shorter one cut.
    for (int& d : delays)
        d = d < line.length() ? d : line.length();
}

void EarlyReflectionNetwork::setDelays(const int (&samples)[kTaps])
{
    for (int k = 0; k < kTaps; ++k)
    {
        const int d = samples[k] > 0 ? samples[k] : 0;
        delays[k] = d < line.length() ? d : line.length();
    }
}

void EarlyReflectionNetwork::reset()
{
    line.reset();
}

bool EarlyReflectionNetwork::isFinite() const
{
    return line.length() <= 0 || vops::allFinite(line.data(), line.length());
}
