/*
 * Drives the frame's delay loop and sweeps a band-pass over its output. Once per host block the
 * frame calls startBlock(), which takes the next value of a half-sine table and retunes the filter
 * before the samples run. prepareMember() has to build that table first, because startBlock()
 * indexes it without a check.
 */
#include "Fx/Delay/FxDelayEchoFilt.h"

#include "Common/DelayTimeKnob.h"
#include "Core/ClearStates.h"
#include "Fx/Delay/FirstGenerationDelayRows.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kDelayEchoFiltParameters[FxDelayEchoFilt::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};
constexpr int kDelayEchoFiltOrder[FxDelayEchoFilt::Count] = {2, 1, 3, 0, 4};
} // namespace

FxDelayEchoFilt::FxDelayEchoFilt()
    : FirstGenerationDelayFrame(kDelayEchoFiltParameters, Count, firstgenerationdelay::kEchoFilter, Time, Sync)
{
    setApplicationOrder(kDelayEchoFiltOrder);
    start();
    // Starts at the goal, so the first echoes do not glide up from a delay of 0.
    delay = target;
}

float FxDelayEchoFilt::freeDelay(float x) const
{
    return delaytime::freeSamples(0.9 * static_cast<double>(x) + 0.1);
}

void FxDelayEchoFilt::prepareMember()
{
    // At 44100 Hz this is 441 steps. The lower limit of 1 keeps the table from being empty, which
    // startBlock() relies on.
    const int n = std::max(1, static_cast<int>(LibCommon::sampleRate / 100.0f));
    sweep.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        sweep[static_cast<size_t>(k)] = static_cast<float>(std::sin(3.141592653589793 * k / n));
    // A table of another length would leave the old position past its end.
    position = 0;
}

void FxDelayEchoFilt::startBlock()
{
    const float t = sweep[static_cast<size_t>(position)];
    if (++position >= static_cast<int>(sweep.size()))
        position = 0;
    // With top at 3600 Hz, t = 0.5 gives 3100 * 0.5 + 500 = 2050 Hz.
    bandPass.setBP(0.0f, (top - 500.0f) * t + 500.0f, 2.0f);
}

void FxDelayEchoFilt::clearBrokenStates()
{
    ::clearBrokenStates(bandPass);
}

void FxDelayEchoFilt::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    case Filter: top = 5800.0f * x + 700.0f; break;
    case Sync: applySync(x); break;
    default: break;
    }
}
