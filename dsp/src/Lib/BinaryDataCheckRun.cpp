/*
 * Sends a filter through a temporary effect and reads the result back into the same array, so
 * `filter` is both input and output.
 */
#include "Lib/BinaryDataCheckRun.h"

#include "Core/LibCommon.h"
#include "Lib/MultiChannelFx.h"

namespace DSPLib
{
namespace
{
constexpr float kBinaryDataCheckRate = 44100.0f;
constexpr int kBinaryDataCheckId = 0;

void setCheckRateKeepingTheRunningOne(MultiChannelFx& effect, std::recursive_mutex& rateLock)
{
    const std::lock_guard<std::recursive_mutex> guard(rateLock);
    // Read before setSampleRate(), which overwrites it. The recursive mutex lets a thread that
    // already holds it enter here.
    const float running = LibCommon::sampleRate;
    effect.setSampleRate(kBinaryDataCheckRate);
    LibCommon::sampleRate = running;
}
} // namespace

bool RunBinaryDataCheck(float* filter, int taps, std::recursive_mutex& rateLock)
{
    const int bytes = taps * static_cast<int>(sizeof(float));
    MultiChannelFx effect("mivo.BinaryDataCheck");
    effect.setChannels(1);
    setCheckRateKeepingTheRunningOne(effect, rateLock);
    effect.powerOn(true);
    if (!effect.setBinaryData(kBinaryDataCheckId, filter, bytes))
        return false;
    return effect.getBinaryData(kBinaryDataCheckId, filter, bytes);
}
} // namespace DSPLib
