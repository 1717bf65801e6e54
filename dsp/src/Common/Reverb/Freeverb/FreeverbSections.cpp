/*
 * Clears and checks the delay lines and runs either section over a block, one step call per
 * sample.
 */
#include "Common/Reverb/Freeverb/FreeverbSections.h"

#include "Core/VectorOps.h"

namespace freeverb
{
void SectionLine::reset()
{
    if (buffer != nullptr && size > 0)
        vops::clear(buffer, size);
}

bool SectionLine::isFinite() const
{
    // A section without a line has no samples to fail the test.
    return buffer == nullptr || size <= 0 || vops::allFinite(buffer, size);
}
} // namespace freeverb

void comb::reset()
{
    line.reset();
    filterstore = 0.0f;
}

void comb::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = step(in[i]);
}

void allpass::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = step(in[i]);
}
