#pragma once

#include "Common/Reverb/Freeverb/PedalReverbVoice.h"

// The four room voicings the typed pedal reverbs of both generations offer.
namespace pedalrooms
{
// clang-format off
constexpr PedalReverbRow kRoom    = {0.4f,  0.8f,  0.8f,  0.7f,  0.4932f, 0.999f, 0.7f,   {-12.5f, 1500.0f, 2.0f}, {-6.0f, 4500.0f, 2.0f}};
constexpr PedalReverbRow kChamber = {0.75f, 0.85f, 0.5f,  0.7f,  0.49f,   0.899f, 0.899f, {-6.0f, 1750.0f, 2.0f},  {-6.0f, 3000.0f, 2.0f}};
constexpr PedalReverbRow kHall    = {0.82f, 0.96f, 0.08f, 0.32f, 0.49f,   0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}};
constexpr PedalReverbRow kPlate   = {0.82f, 0.96f, 0.07f, 0.7f,  0.49f,   0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {-1.5f, 6000.0f, 2.0f}};
// clang-format on
} // namespace pedalrooms
