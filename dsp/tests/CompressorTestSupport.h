#pragma once

#include "Core/IFxCommon.h"

#include <cstring>
#include <vector>

// Helpers of the compressor tests: run a block through one instance, switch
// it on past its fades, read a realtime datum.
namespace comptest
{
inline std::vector<float> run(IFxCommon& fx, std::vector<float> in)
{
    std::vector<float> out(in.size(), 0.0f);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam p{1, static_cast<int>(in.size()), ins, outs, ins};
    fx.process(p);
    return out;
}

// Switches on and plays two blocks of silence: the fade-out ends its block
// in silence, the fade-in (a few ms) runs in the next.
inline void switchOn(IFxCommon& fx, int samples = 2048)
{
    fx.powerOn(true);
    for (int block = 0; block < 2; ++block)
        run(fx, std::vector<float>(static_cast<size_t>(samples), 0.0f));
}

inline float reading(IFxCommon& fx, int id)
{
    float value = 12345.0f;
    const bool ok = fx.getRealtimeData(id, &value, sizeof value);
    return ok ? value : 12345.0f;
}

inline std::vector<float> constant(int n, float v)
{
    return std::vector<float>(static_cast<size_t>(n), v);
}
} // namespace comptest
