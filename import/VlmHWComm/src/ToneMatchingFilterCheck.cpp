#include "ToneMatchingFilterCheck.h"

#include "Core/LibCommon.h"
#include "Lib/MultiChannelFx.h"

#include <atomic>

namespace vlmhw
{
namespace
{
constexpr float kCheckRate = 44100.0f;
constexpr int kFilterDataId = 0;
constexpr int kFilterBytes = kToneMatchingFilterTaps * static_cast<int>(sizeof(float));

std::atomic<std::recursive_mutex*>& installedLock()
{
    static std::atomic<std::recursive_mutex*> lock{nullptr};
    return lock;
}

std::recursive_mutex& ownLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void setRateKeepingTheRunningOne(DSPLib::MultiChannelFx& effect)
{
    std::recursive_mutex* installed = installedLock().load();
    const std::lock_guard<std::recursive_mutex> guard(installed != nullptr ? *installed : ownLock());
    const float running = LibCommon::sampleRate;
    effect.setSampleRate(kCheckRate);
    LibCommon::sampleRate = running;
}
} // namespace

void SetEffectRateLock(std::recursive_mutex* lock)
{
    installedLock().store(lock);
}

bool CheckToneMatchingFilter(ToneMatchingFilter& filter)
{
    DSPLib::MultiChannelFx effect("mivo.BinaryDataCheck");
    effect.setChannels(1);
    setRateKeepingTheRunningOne(effect);
    effect.powerOn(true);
    if (!effect.setBinaryData(kFilterDataId, filter.data(), kFilterBytes))
        return false;
    return effect.getBinaryData(kFilterDataId, filter.data(), kFilterBytes);
}
} // namespace vlmhw
