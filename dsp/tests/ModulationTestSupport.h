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

// `samples` of silence through `pointers` channels in blocks of 512 (glides move on).
inline void runSilence(FxCommon& fx, int samples, int pointers)
{
    fxdrive::ChannelPointerDriver quiet(pointers, 512);
    for (int done = 0; done < samples; done += 512)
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
// Four channel pointers are no stereo pair: an effect that serves a pair
// processes channel 0 only. True when an impulse block changed output 0 and
// left outputs 1 to 3 as they were.
inline bool writesOutputZeroOnly(FxCommon& fx)
{
    constexpr float kUntouched = 7.0f;
    fxdrive::ChannelPointerDriver four(4, 64);
    four.in[0] = fxdrive::impulse(64);
    four.run(fx, kUntouched);
    bool only = four.out[0][0] != kUntouched;
    for (size_t ch = 1; ch < 4; ++ch)
        only = only && four.out[ch] == std::vector<float>(64, kUntouched);
    return only;
}
} // namespace modtest
