#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxCommon.h"

// The block entry of the modulation pedal's modules: a block of one or two
// channels runs inside the power fade in pieces, piece(at, channels, n);
// an empty block or any other channel count writes nothing.
template <typename Piece>
void processOneOrTwoChannels(FxCommon& fx, const IFxCommon::ProcessParam& param, Piece&& piece)
{
    const int channels = param.iChannels;
    if (param.iSamples <= 0 || (channels != 1 && channels != 2))
        return;
    fx.processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, channels,
                       [&] { forEachPiece(param.iSamples, [&](int at, int n) { piece(at, channels, n); }); });
}
