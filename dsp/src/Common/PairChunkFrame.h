#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"

// The frame of an effect that serves one or two channels in one instance:
// inside the power fade, the block runs in pieces of at most
// kMaxChunkSamples through processPiece, a mono block with channel 0 alone
// (further channel pointers are left alone).
class PairChunkFrame : public FxBase
{
public:
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override
    {
        processPairWithFade(param, [&](int channels) {
            forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                             [&](float* const* in, float* const* out, int n) { processPiece(in, out, n, channels == 2); });
        });
    }
    using FxBase::process;

protected:
    using FxBase::FxBase;

    // One piece: in[0]/out[0], and in[1]/out[1] when `stereo`.
    virtual void processPiece(float* const* in, float* const* out, int n, bool stereo) = 0;
};
