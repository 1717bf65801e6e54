/*
 * Produces the wet reverb signal only: each side scales its input, sums parallel combs and passes
 * the sum through all-passes in series. The constructor sizes the line memory and working buffers
 * and restores the defaults before it assigns the line lengths. Both sides share the three working
 * buffers, so they run one after the other, left first.
 */
#include "Fx/Reverb/Freeverb/revmodel.h"

#include "Core/BlockChunk.h"
#include "Core/VectorOps.h"

using freeverb::Side;

revmodel::revmodel()
{
    for (Side side : {Side::Left, Side::Right})
    {
        const int s = sideIndex(side);
        for (int k = 0; k < freeverb::kCombsPerSide; ++k)
            combMemory[s][k].resizeTo(freeverb::lengthAt(freeverb::nominalCombLength(side, k), kCapacityRate));
        for (int k = 0; k < freeverb::kAllpassesPerSide; ++k)
            allpassMemory[s][k].resizeTo(freeverb::lengthAt(freeverb::nominalAllpassLength(side, k), kCapacityRate));
    }
    accumulator.growTo(kMaxChunkSamples);
    scaledInput.growTo(kMaxChunkSamples);
    combOutput.growTo(kMaxChunkSamples);
    restoreDefaults();
    // Lines for the starting rate at once, so that a block before the
    // owner's first setSampleRate reads no missing line.
    assignLengths(sampleRateInUse());
}

FreeverbCore::Line revmodel::combLine(Side side, int k)
{
    AutoBuffer& b = combMemory[sideIndex(side)][k];
    return {b.data, b.count};
}

FreeverbCore::Line revmodel::allpassLine(Side side, int k)
{
    AutoBuffer& b = allpassMemory[sideIndex(side)][k];
    return {b.data, b.count};
}

void revmodel::vDSP_process(float** in, float** out, int channels, int n)
{
    if (n <= 0)
        return;
    accumulator.growTo(n);
    scaledInput.growTo(n);
    combOutput.growTo(n);
    // The right input is read after the left output is written, so those two buffers must not
    // overlap.
    processSide(Side::Left, in[0], out[0], n);
    if (channels == 2)
        processSide(Side::Right, in[1], out[1], n);
}

void revmodel::processSide(Side side, const float* in, float* out, int n)
{
    float* acc = accumulator.data;
    // The combs add into this buffer, so the previous side's sum must go first.
    vops::clear(acc, n);
    vops::scale(in, inputGain(), scaledInput.data, n);
    for (comb& c : combs[sideIndex(side)])
    {
        c.process(scaledInput.data, combOutput.data, n);
        vops::add(acc, combOutput.data, acc, n);
    }
    // Each all-pass works in place on the result of the one before.
    for (allpass& a : allpasses[sideIndex(side)])
        a.process(acc, acc, n);
    vops::scale(acc, wetGain(), out, n);
}
