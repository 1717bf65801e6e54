#pragma once

#include "Core/IFxCommon.h"

#include <vector>

// Drives the mastering effects in the tests: switched on and past the power
// fade, then block by block.
namespace masteringtest
{
inline void runMono(IFxCommon& fx, std::vector<float>& in, std::vector<float>& out)
{
    out.resize(in.size());
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam p;
    p.iChannels = 1;
    p.iSamples = static_cast<int>(in.size());
    p.ppInputs = ins;
    p.ppOutputs = outs;
    fx.process(p);
}

inline std::vector<float> runMono(IFxCommon& fx, std::vector<float> in)
{
    std::vector<float> out;
    runMono(fx, in, out);
    return out;
}

// Switches the effect on and runs silence until the fade-in has passed (the
// switch lands at a block boundary, so two blocks at least).
inline void switchOn(IFxCommon& fx, int channels = 1)
{
    fx.powerOn(true);
    std::vector<float> silence[2] = {std::vector<float>(2048, 0.0f), std::vector<float>(2048, 0.0f)};
    float* ptrs[2] = {silence[0].data(), silence[1].data()};
    IFxCommon::ProcessParam p;
    p.iChannels = channels;
    p.iSamples = 2048;
    p.ppInputs = ptrs;
    p.ppOutputs = ptrs;
    p.iSamples = 1024;
    for (int b = 0; b < 2; ++b)
        fx.process(p);
}
} // namespace masteringtest
