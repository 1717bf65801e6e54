#pragma once

// Drives an effect through IFxCommon with a chosen number of channel
// pointers per array (1, 2 or 4, as the engine passes them), with or without
// side-chain buffers, so a test sees exactly which outputs a block writes.
#include "Core/FxCommon.h"

#include <algorithm>
#include <vector>

namespace fxdrive
{
struct ChannelPointerDriver
{
    static constexpr int kMostPointers = 4;

    // 1 .. kMostPointers pointers per array.
    ChannelPointerDriver(int pointers, int samples, bool sideChain = false)
        : in(static_cast<size_t>(pointers), std::vector<float>(static_cast<size_t>(samples), 0.0f)), out(in),
          side(sideChain ? in : std::vector<std::vector<float>>{})
    {
    }

    // One block of the whole buffers; outputs start from `outputFill`, so
    // untouched outputs show.
    void run(IFxCommon& fx, float outputFill = 0.0f)
    {
        // Fixed arrays: a run allocates nothing, so tests may count the effect's allocations.
        float* ins[kMostPointers] = {};
        float* outs[kMostPointers] = {};
        float* sides[kMostPointers] = {};
        for (size_t c = 0; c < in.size(); ++c)
        {
            std::fill(out[c].begin(), out[c].end(), outputFill);
            ins[c] = in[c].data();
            outs[c] = out[c].data();
            if (!side.empty())
                sides[c] = side[c].data();
        }
        IFxCommon::ProcessParam param;
        param.iChannels = static_cast<int>(in.size());
        param.iSamples = static_cast<int>(in[0].size());
        param.ppInputs = ins;
        param.ppOutputs = outs;
        param.ppSideChainInputs = side.empty() ? nullptr : sides;
        fx.process(param);
    }

    std::vector<std::vector<float>> in, out, side;
};

// The effect switched on and past its fades: silence through `pointers` channels.
inline void switchOn(FxCommon& fx, int pointers = 2)
{
    fx.powerOn(true);
    // Short blocks: the fade in starts in the block after the fade out ends.
    ChannelPointerDriver quiet(pointers, 64);
    for (int done = 0; done < 2 * fx.rampSamples() + 256; done += 64)
        quiet.run(fx);
}

// A unit impulse at sample 0 of `samples`, elsewhere 0.
inline std::vector<float> impulse(int samples)
{
    std::vector<float> x(static_cast<size_t>(samples), 0.0f);
    x[0] = 1.0f;
    return x;
}

// A step to `level` from sample 0 on.
inline std::vector<float> step(int samples, float level = 1.0f)
{
    return std::vector<float>(static_cast<size_t>(samples), level);
}
} // namespace fxdrive
