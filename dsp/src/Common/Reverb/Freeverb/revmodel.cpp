#include "Common/Reverb/Freeverb/revmodel.h"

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
    processSide(Side::Left, in[0], out[0], n);
    if (channels == 2)
        processSide(Side::Right, in[1], out[1], n);
}

void revmodel::processSide(Side side, const float* in, float* out, int n)
{
    float* acc = accumulator.data;
    vops::scale(in, inputGain(), scaledInput.data, n);
    // The eight combs and then the all-passes sample by sample, so that their
    // recursions overlap; each sample's sum runs in comb order from 0, as
    // vector adds of whole comb outputs would, and each all-pass takes the
    // one before's sample as its block pass would.
    comb* c = combs[sideIndex(side)];
    allpass* a = allpasses[sideIndex(side)];
    for (int i = 0; i < n; ++i)
    {
        const float x = scaledInput.data[i];
        float s = 0.0f;
        for (int k = 0; k < freeverb::kCombsPerSide; ++k)
            s += c[k].step(x);
        for (int k = 0; k < freeverb::kAllpassesPerSide; ++k)
            s = a[k].step(s);
        acc[i] = s;
    }
    vops::scale(acc, wetGain(), out, n);
}
