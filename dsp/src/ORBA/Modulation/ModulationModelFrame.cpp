/*
 * Routes a block either channel by channel through FxBase or as a pair through processPair, as the
 * constructor's channel mode says. Pair blocks are cut into pieces, and the same channel count
 * goes with each piece.
 */
#include "ORBA/Modulation/ModulationModelFrame.h"

#include "Core/BlockChunk.h"

ModulationModelFrame::ModulationModelFrame(const ParameterRow* table, int count, Channels c)
    : FxBase(table, count), channels(c)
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
    {
        FxBase::process(param);
        return;
    }
    processPairWithFade(param, [&](int count) {
        forEachPairPiece(param.ppInputs, param.ppOutputs, count, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { processPair(in, out, n, count); });
    });
}

IFxCommon::TypeAndValueList ModulationModelFrame::getParameterTypeAndValueList(int index)
{
    // The range check must come first, as row() is then asked only for an index the table holds.
    if (index >= 0 && index < getNumParameters() && row(index).law.kind == LawKind::Switch)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

// Default for models whose channels share nothing; a model with a common stereo stage overrides
// it.
void ModulationModelFrame::processPair(float* const* in, float* const* out, int n, int count)
{
    processChannel(in[0], out[0], n);
    if (count == 2)
        processChannel(in[1], out[1], n);
}
