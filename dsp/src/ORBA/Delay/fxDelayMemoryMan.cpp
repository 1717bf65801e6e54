#include "ORBA/Delay/fxDelayMemoryMan.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
using M = fxDelayMemoryMan;

constexpr ParameterRow kDelayMemoryManKnobs[M::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.25f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")}, // "ON" whenever the time follows the tempo
};

constexpr int kDelayMemoryManOrder[M::Count] = {0, 1, 2, 5, 3, 4, 6};

constexpr double kDelayMemoryManDepthSeconds = 0.002; // the sweep's reach at full depth
} // namespace

fxDelayMemoryMan::fxDelayMemoryMan() : NineSecondDelayFrame(kDelayMemoryManKnobs, Count, Time, Sync, 0.999, 0.001)
{
    echoes.growTo(kMaxChunkSamples);
    setApplicationOrder(kDelayMemoryManOrder);
    start();
    delay = target; // a new pedal starts at its time instead of sweeping up to it
}

void fxDelayMemoryMan::applyParameter(int index, float x)
{
    switch (index)
    {
    case EchoLevel: level = x; break;
    case InputLevel: inputGain = std::pow(10.0f, (30.0f * x - 15.0f) / 20.0f); break;
    case Feedback: feedback = x; break;
    case ModulationRate: rate = static_cast<float>(static_cast<double>(audioTaper(x)) * 9.9 + 0.1); break;
    case ModulationDepth:
        depth = static_cast<float>(static_cast<double>(LibCommon::sampleRate) * kDelayMemoryManDepthSeconds * x);
        break;
    case Time: applyTime(); break;
    case Sync: applySync(x); break;
    default: break;
    }
}

void fxDelayMemoryMan::prepareMember()
{
    voice.design();
}

void fxDelayMemoryMan::clearBrokenStates()
{
    ::clearBrokenStates(voice);
    if (!std::isfinite(smoothedRate) || !std::isfinite(smoothedDepth))
        smoothedRate = smoothedDepth = 0.0f;
}

void fxDelayMemoryMan::processChannel(float* in, float* out, int n)
{
    const float sampleRate = LibCommon::sampleRate;
    float* echo = echoes.data;
    for (int i = 0; i < n; ++i)
    {
        glideDelay(1e-4f);
        line.write(feedback * last + in[i] * inputGain);
        smoothedRate = static_cast<float>(smoothedRate + static_cast<double>(rate - smoothedRate) * 0.01);
        smoothedDepth = static_cast<float>(smoothedDepth + static_cast<double>(depth - smoothedDepth) * 0.0005);
        const float sweep =
            std::cos(static_cast<float>(sweepSample) * LibCommon::twoPi * smoothedRate / sampleRate) * smoothedDepth;
        if (static_cast<float>(++sweepSample + 1) * smoothedRate >= sampleRate)
            sweepSample = 0;
        // The line holds the swept read within 1 .. length - 1: at short times
        // a deep sweep would otherwise pass the write position.
        last = line.read(sweep + delay);
        echo[i] = last * level;
    }
    voice.process(echo, n);
    // The echoes wait in their own buffer, so the dry input survives in-place blocks.
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + echo[i];
}
