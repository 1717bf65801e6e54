#pragma once

#include "Common/PairChunkFrame.h"

// The frame of the chorus and vibe models of the second and third
// generations: the table-driven base whose texts of given values read as the
// rows give them, whose switch rows report the discrete list {0, 1}, and the
// two ways the models are driven. A pair model (one instance for one or two
// channels, further channels left alone) gets its blocks in pieces from
// PairChunkFrame through processPair; a per-channel model keeps one instance
// per channel and runs processChannel.
class ModulationModelFrame : public PairChunkFrame
{
public:
    enum class Channels
    {
        PerChannel,
        Pair,
    };

    void capability(FxCapability& cap) override;
    void process(const ProcessParam& param) override;
    using PairChunkFrame::process;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

protected:
    ModulationModelFrame(const ParameterRow* table, int count, Channels channels);

    // One piece of a pair model's block: channel 0, and channel 1 when `channels` is 2.
    virtual void processPair(float* const* in, float* const* out, int n, int channels);

private:
    void processPiece(float* const* in, float* const* out, int n, bool stereo) final;

    Channels channels;
};
