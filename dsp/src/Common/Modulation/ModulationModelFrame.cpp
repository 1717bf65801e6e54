/*
 * Sends a block down one of two paths: per-channel models go to FxBase, pair models to
 * PairChunkFrame, whose pieces come back through processPiece to processPair and by default end in
 * processChannel.
 */
#include "Common/Modulation/ModulationModelFrame.h"

ModulationModelFrame::ModulationModelFrame(const ParameterRow* table, int count, Channels c)
    : PairChunkFrame(table, count), channels(c)
{
    valueTextFollowsRows = true;
}

void ModulationModelFrame::capability(FxCapability& cap)
{
    cap = channels == Channels::Pair ? FxCapabilityAllChannels : FxCapabilityPerChannel;
}

void ModulationModelFrame::process(const ProcessParam& param)
{
    if (channels == Channels::PerChannel)
        FxBase::process(param);
    else
        PairChunkFrame::process(param);
}

void ModulationModelFrame::processPiece(float* const* in, float* const* out, int n, bool stereo)
{
    processPair(in, out, n, stereo ? 2 : 1);
}

IFxCommon::TypeAndValueList ModulationModelFrame::getParameterTypeAndValueList(int index)
{
    // The range test comes first so that row() is not called with an index outside the table; such
    // an index goes to the base, as a non-switch row does.
    if (index >= 0 && index < getNumParameters() && row(index).law.kind == LawKind::Switch)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void ModulationModelFrame::processPair(float* const* in, float* const* out, int n, int count)
{
    processChannel(in[0], out[0], n);
    if (count == 2)
        processChannel(in[1], out[1], n);
}
