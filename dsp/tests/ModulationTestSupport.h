#pragma once

// Helpers of the modulation effects' tests.
#include "ChannelPointerDriver.h"

#include <string>
#include <vector>

namespace modtest
{
// Parameter texts are plain ASCII.
inline std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// Switched on and run on silence until the mix and level glides have
// settled (0.99^4096 leaves nothing of their start).
inline void settle(FxCommon& fx, int pointers = 2)
{
    fxdrive::switchOn(fx, pointers);
    fxdrive::ChannelPointerDriver quiet(pointers, 4096);
    quiet.run(fx);
}

// One block of `input` through channel 0 of the effect; its output.
inline std::vector<float> runMono(FxCommon& fx, const std::vector<float>& input)
{
    fxdrive::ChannelPointerDriver d(1, static_cast<int>(input.size()));
    d.in[0] = input;
    d.run(fx);
    return d.out[0];
}
} // namespace modtest
