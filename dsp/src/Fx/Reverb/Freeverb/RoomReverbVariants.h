#pragma once

#include "Fx/Reverb/Freeverb/RoomReverbFrame.h"

namespace roomreverb
{
// The amplifier's room blocks: taps in seconds, scaled to the rate.
inline constexpr RoomReverbVariant kAmpRoom{0.2,  0.6,
                                            0.7,  0.8,
                                            true, {0.003379f, 0.011723f, 0.01068f, 0.00322f, 0.000975f, 0.002358f},
                                            {},   FxCapabilityPerChannel};
inline constexpr RoomReverbVariant kAmpRoomDesktop{
    0.2,  0.6,
    0.7,  0.8,
    true, {0.003379f, 0.011723f, 0.01068f, 0.00322f, 0.000975f, 0.002358f},
    {},   FxCapabilityAllChannels};
// The first-generation room pedal: a larger room and fixed taps in samples at every rate.
inline constexpr RoomReverbVariant kPedalRoom{
    0.6, 0.92, 0.1, 0.9, false, {}, {149, 517, 471, 142, 43, 104}, FxCapabilityPerChannel};
} // namespace roomreverb
