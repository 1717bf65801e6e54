#pragma once

#include "Core/IFxCommon.h"

// The buffers of a two-path block: with four, 0 = path A left, 1 = path A
// right, 2 = path B left, 3 = path B right. The engine passes only two (path
// A); then path B mirrors path A and no block reaches past the second buffer.
struct TwoPaths
{
    float* inA[2] = {nullptr, nullptr};
    float* inB[2] = {nullptr, nullptr};
    float* outA[2] = {nullptr, nullptr};
    float* outB[2] = {nullptr, nullptr};
    int channels = 0;      // 1 or 2
    bool separate = false; // four buffers: path B has its own

    static TwoPaths of(const IFxCommon::ProcessParam& param)
    {
        TwoPaths paths;
        paths.channels = param.iChannels >= 2 ? 2 : 1;
        paths.separate = param.bufferCount() >= 4;
        for (int c = 0; c < paths.channels; ++c)
        {
            paths.inA[c] = param.ppInputs[c];
            paths.outA[c] = param.ppOutputs[c];
            paths.inB[c] = paths.separate ? param.ppInputs[2 + c] : param.ppInputs[c];
            paths.outB[c] = paths.separate ? param.ppOutputs[2 + c] : nullptr;
        }
        return paths;
    }
};
