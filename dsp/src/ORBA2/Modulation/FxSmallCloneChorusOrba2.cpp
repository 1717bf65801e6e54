/*
 * Adds a swept delay to the dry signal, which passes unscaled. Rate fixes the LFO speed and, with
 * High or Low, the swing; Depth picks the warp and then applies Rate again, because the swing
 * reads high(). processChannel keeps a dry copy, runs the stage into a second buffer and sums the
 * two at a wet level gliding to 1.
 */
#include "ORBA2/Modulation/FxSmallCloneChorusOrba2.h"

#include "Core/BlockChunk.h"
#include "Core/Glide.h"

#include <algorithm>

namespace
{
constexpr ParameterRow kSmallCloneChorusOrba2Parameters[FxSmallCloneChorusOrba2::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.7f, law::onOff(L"High", L"Low")},
};
constexpr int kSmallCloneChorusOrba2TriangleType = 0;
constexpr float kSmallCloneChorusOrba2LevelTarget = 1.0f;
constexpr double kSmallCloneChorusOrba2LevelShare = 0.001;
} // namespace

FxSmallCloneChorusOrba2::FxSmallCloneChorusOrba2()
    : ModulationModelFrame(kSmallCloneChorusOrba2Parameters, Count, Channels::PerChannel)
{
    dry.growTo(kMaxChunkSamples);
    wet.growTo(kMaxChunkSamples);
    start();
}

void FxSmallCloneChorusOrba2::applyParameter(int index, float x)
{
    if (index == Rate)
    {
        // The two weights add up to 1, so b runs from 0 to 1 and the rate from 0.5 to 9.5 Hz. At x
        // = 0.5, b is 0.158, the rate 1.92 Hz and the swing in High 0.001 * 0.842 + 0.001 s = 1.84
        // ms.
        const float b = std::clamp(0.78194284f * x * x * x * x + 0.21805714f * x, 0.0f, 1.0f);
        rate = static_cast<float>(static_cast<double>(b) * 9.0 + 0.5);
        bbd.sweep().setRate(rate);
        bbd.sweep().setDepth(1.0f);
        bbd.sweep().setType(kSmallCloneChorusOrba2TriangleType);
        // 2k at the slowest rate down to k at the fastest.
        const float k = high() ? 0.001f : 0.0005f;
        bbd.setSwing(k * (1.0f - b) + k);
    }
    else if (index == Depth)
    {
        bbd.setWarp(row(Depth).law.isOn(x) ? BucketBrigadeStage::Warp::Base2 : BucketBrigadeStage::Warp::None);
        applyParameter(Rate, value(Rate));
    }
}

void FxSmallCloneChorusOrba2::reset()
{
    bbd.resetLine();
    bbd.clearBrokenStates();
}

void FxSmallCloneChorusOrba2::processChannel(float* in, float* out, int n)
{
    float* s = dry.growTo(n);
    float* w = wet.growTo(n);
    std::copy(in, in + n, s);
    bbd.process(s, w, n);
    for (int i = 0; i < n; ++i)
    {
        level = gliderule::InDouble::next(level, kSmallCloneChorusOrba2LevelTarget, kSmallCloneChorusOrba2LevelShare);
        out[i] = level * w[i] + s[i];
    }
}
